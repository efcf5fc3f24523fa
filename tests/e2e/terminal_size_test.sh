#!/bin/bash
# The program needs 80 columns and 24 rows (row 25 is never used). A smaller
# terminal gets a message on standard error and status 1 with nothing drawn;
# 80x24 shows the whole menu; a larger one has it at the top-left.
. "$(dirname "$0")/lib.sh"

too_small() {
  PANE_COLUMNS=$1 PANE_ROWS=$2
  stop_session
  rm -f "$WORK/status" "$WORK/err.txt"
  start_session sh -c "\"\$0\" 2>err.txt" "$VORNHELM"
  expect_eq 1 "$(wait_exit)" "status in a ${1}x$2 terminal"
  grep -q "needs a terminal of at least 80 columns and 24 rows; this one has $1 columns and $2 rows" \
    "$WORK/err.txt" || fail "standard error was: $(cat "$WORK/err.txt")"
  [ -z "$(screen | tr -d ' \n')" ] || fail "something was drawn in a ${1}x$2 terminal"
}

too_small 70 20
too_small 79 30
too_small 100 23

PANE_COLUMNS=80 PANE_ROWS=24
stop_session
start_session "$VORNHELM"
wait_row 4 "4 - Exit Program"
cursor_is 5 1
send 4
expect_eq 0 "$(wait_exit)" "status in an 80x24 terminal"

# A larger terminal: the screen is drawn at its top-left, and the first
# drawing blanks all of it, beyond column 80 and row 25 too.
PANE_COLUMNS=120 PANE_ROWS=40
stop_session
start_shell
shell_run "printf '\\033[2;100Hright\\033[35;1Hbelow\\n'; ./vh"
wait_row 1 "1 - Planets + Moons + Astroids"
wait_row 4 "4 - Exit Program"
wait_row 2 "2 - Astroids only"
wait_row 35 ""
cursor_is 5 1
send 4
expect_eq 0 "$(wait_exit)" "status in a 120x40 terminal"
expect_terminal_restored 5
pass
