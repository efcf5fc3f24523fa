#!/bin/bash
# Every way out gives the shell its terminal back: cooked line discipline,
# visible cursor, keypad mode off, no alternate screen, and the shell prompt
# where the program's cursor stood.
. "$(dirname "$0")/lib.sh"
need stty

start_shell

# Option 4: the menu stays, the prompt comes at row 5.
shell_run ./vh
wait_row 4 "4 - Exit Program"
send 4
expect_eq 0 "$(wait_exit)" "status after option 4"
expect_terminal_restored 5
expect_eq "1 - Planets + Moons + Astroids" "$(row 1)" "menu left on the screen"

# Break: Ctrl+C while typing the first answer, then any key.
shell_run ./vh
wait_row 4 "4 - Exit Program"
send 1
wait_row 1 "Name of SSC FILE (dont type the .ssc):?"
send_text "Sol"
send C-c
wait_row 1 "Name of SSC FILE (dont type the .ssc):? Sol*Break*"
wait_row 2 "Hit any key to return to system"
expect_eq 130 "$(press_until_exit x)" "status after the break"
expect_terminal_restored 3

# A run-time error report: input from a file that ends inside the second
# prompt; the screen is the console, so the report is drawn there.
# The menu takes one byte, so the answers follow the 2 directly.
printf '2home\n' >answers.txt
shell_run "./vh <answers.txt"
expect_eq 1 "$(wait_exit)" "status after the error report"
wait_row 1 "Name of SSC FILE (dont type the .ssc):? home"
wait_row 2 "Name of star system?"
row 3 | grep -Eq '^Input past end of file in module VORNHELM at address [0-9A-F]{4}:[0-9A-F]{4}$' ||
  fail "row 3 is '$(row 3)'"
# Below the screen, once the terminal is given back, the plain line (two
# rows of the terminal) says which question had no answer.
plain='vornhelm: Input past end of file: no answer to "Name of star system"'
[[ $(row 4) == "$plain"* ]] || fail "row 4 is '$(row 4)', wanted the plain line"
expect_terminal_restored 6

# SIGTERM at the menu: status 143, the prompt where the cursor was.
shell_run ./vh
wait_row 4 "4 - Exit Program"
kill -TERM "$(program_pid)"
expect_eq 143 "$(wait_exit)" "status after SIGTERM"
expect_terminal_restored 5

# SIGHUP while an answer is being typed: status 129.
shell_run ./vh
wait_row 4 "4 - Exit Program"
send 3
wait_row 1 "Name of SSC FILE (dont type the .ssc):?"
send_text "home"
wait_row 1 "Name of SSC FILE (dont type the .ssc):? home"
kill -HUP "$(program_pid)"
expect_eq 129 "$(wait_exit)" "status after SIGHUP"
expect_terminal_restored 1 45
pass
