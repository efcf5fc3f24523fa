#!/usr/bin/env bash
# The prompt dialogue in a real terminal: a mode's prompts one below the
# other, a refused answer's rows, and Ctrl+C ending with "*Break*" and the
# closing request.
source "$(dirname "$0")/lib.sh"

start_session "$VORNHELM"
wait_row 4 "4 - Exit Program"
send 2
wait_row 1 "Name of SSC FILE (dont type the .ssc):?"
cursor_is 1 41

send_text "belt"
send Enter
wait_row 2 "Name of star system?"
send_text "  Vega  "
send Enter
wait_row 3 "Prefix Name of Astroids?"
send_text "Rock"
send Enter

# A plain refusal: the answer's row, an empty row, "Redo from start", the
# prompt again.
wait_row 4 "How many Astriods in your solar system?"
send_text "abc"
send Enter
wait_row 6 "Redo from start"
expect_eq "How many Astriods in your solar system? abc" "$(row 4)" "refused answer row"
expect_eq "" "$(row 5)" "row after the refused answer"
wait_row 7 "How many Astriods in your solar system?"
cursor_is 7 41

# A refusal with a message shows it above "Redo from start".
send_text "1E39"
send Enter
wait_row 10 "Redo from start"
expect_eq "" "$(row 8)" "row after the overflowing answer"
expect_eq "Overflow" "$(row 9)" "message row"
wait_row 11 "How many Astriods in your solar system?"

send_text "12"
send Enter
wait_row 12 "Min size of Astroid (km)?"

# Ctrl+C after typed text: the mark right behind the text, the request below.
send_text "Sol"
send C-c
wait_row 12 "Min size of Astroid (km)? Sol*Break*"
wait_row 13 "Hit any key to return to system"
[ -f "$WORK/status" ] && fail "the program ended before the key"
answer_closing_request
expect_eq 130 "$(wait_exit)" "exit status after the break"
[ -e "$WORK/mysys.txt" ] && fail "a break before the last prompt wrote a work file"
[ -e "$WORK/belt.ssc" ] && fail "a break before the last prompt wrote a catalog"
pass
