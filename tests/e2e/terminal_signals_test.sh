#!/bin/bash
# SIGINT and SIGQUIT from outside end the program with 130 and 131, at the
# menu and in the middle of an answer, and hand the terminal back with
# exactly the settings it had: stty -g reads the same before and after.
. "$(dirname "$0")/lib.sh"
need stty

start_shell
while read -r signal status where; do
  rm -f before.txt after.txt
  # Through sh, not straight from the interactive shell, which would set the
  # terminal back itself after a program a signal killed.
  shell_run "sh -c 'stty -g >before.txt; ./vh; s=\$?; stty -g >after.txt; exit \$s'"
  wait_row 4 "4 - Exit Program"
  if [ "$where" = answer ]; then
    send 3
    wait_row 1 "Name of SSC FILE (dont type the .ssc):?"
    send_text "home"
    wait_row 1 "Name of SSC FILE (dont type the .ssc):? home"
  fi
  kill -s "$signal" "$(program_pid)"
  expect_eq "$status" "$(wait_exit)" "status after SIG$signal at the $where"
  [ -s before.txt ] || fail "no terminal settings were read before the run"
  expect_eq "$(cat before.txt)" "$(cat after.txt)" "stty -g after SIG$signal at the $where"
done <<'SIGNALS'
INT   130  menu
INT   130  answer
QUIT  131  menu
QUIT  131  answer
SIGNALS
pass
