#!/bin/bash
# Standard input from a file: its bytes are the keys, LF and CR LF both end a
# line once. With a terminal the screen is drawn there; without one the run
# goes on unseen. Standard output redirected takes the error report, and no
# key is waited for.
. "$(dirname "$0")/lib.sh"
need setsid

REPORT_LINE='^Input past end of file in module VORNHELM at address [0-9A-F]{4}:[0-9A-F]{4}$'

# Mode 2 asks ten questions; the menu takes one byte, so the first answer
# follows the 2 directly.
answers_lf='2home\nSol\nAst\n0\n1\n2\n1\n2\n0.1\n5\n'
answers_crlf='2home\r\nSol\r\nAst\r\n0\r\n1\r\n2\r\n1\r\n2\r\n0.1\r\n5\r\n'

expect_prompts() {
  wait_row 1 "Name of SSC FILE (dont type the .ssc):? home"
  wait_row 2 "Name of star system? Sol"
  wait_row 3 "Prefix Name of Astroids? Ast"
  wait_row 4 "How many Astriods in your solar system? 0"
  wait_row 10 "Max Inclination of Astriod orbit: 0?to 90?? 5"
}

for answers in "$answers_lf" "$answers_crlf"; do
  stop_session
  printf "$answers" >"$WORK/answers.txt"
  start_session sh -c '"$0" <answers.txt >out.txt' "$VORNHELM"
  expect_eq 0 "$(wait_exit)" "status of a scripted run"
  expect_prompts
  wait_row 11 ""
  [ ! -s "$WORK/out.txt" ] || fail "standard output got: $(cat "$WORK/out.txt")"
done

# Input that ends inside the third prompt: the report goes to standard
# output, the screen keeps the prompts, no key is waited for.
for answers in '2home\nSol\n' '2home\r\nSol\r\nA'; do
  stop_session
  printf "$answers" >"$WORK/answers.txt"
  start_session sh -c '"$0" <answers.txt >out.txt' "$VORNHELM"
  expect_eq 1 "$(wait_exit)" "status when the input ends at a prompt"
  wait_row 2 "Name of star system? Sol"
  row 3 | grep -q "^Prefix Name of Astroids?" || fail "row 3 is '$(row 3)'"
  wait_row 4 ""
  tr -d '\r' <"$WORK/out.txt" | grep -Eq "$REPORT_LINE" || fail "standard output: $(cat -A "$WORK/out.txt")"
  ! grep -q "Hit any key" "$WORK/out.txt" || fail "the report asked for a key"
done

# No terminal at all (no controlling terminal, input and output redirected).
run_detached() {
  printf "$1" >"$WORK/answers.txt"
  setsid -w sh -c '"$0" <answers.txt >out.txt 2>err.txt; echo $? >status.txt' "$VORNHELM"
  cat "$WORK/status.txt"
}
# Nothing to read: end of input at the menu ends quietly, as option 4.
setsid -w sh -c '"$0" </dev/null >out.txt 2>err.txt; echo $? >status.txt' "$VORNHELM"
expect_eq 0 "$(cat "$WORK/status.txt")" "status with no input and no terminal"
[ ! -s "$WORK/out.txt" ] && [ ! -s "$WORK/err.txt" ] || fail "a quiet end wrote: $(cat out.txt err.txt)"

expect_eq 0 "$(run_detached "$answers_crlf")" "status of a scripted run without a terminal"
[ ! -s "$WORK/out.txt" ] && [ ! -s "$WORK/err.txt" ] || fail "the run wrote: $(cat out.txt err.txt)"

expect_eq 1 "$(run_detached '1home\n')" "status when the input ends without a terminal"
expect_eq "$(printf '\r\n')" "$(head -c 2 "$WORK/out.txt")" "the report starts on a new line"
tr -d '\r' <"$WORK/out.txt" | grep -Eq "$REPORT_LINE" || fail "standard output: $(cat -A "$WORK/out.txt")"
[ ! -s "$WORK/err.txt" ] || fail "standard error got: $(cat "$WORK/err.txt")"
pass
