#!/bin/bash
# Standard input from a file: its bytes are the keys, LF and CR LF both end a
# line once. With the output on a terminal the screen is drawn there; with
# both redirected the run is a script's and draws nothing, wherever it was
# started. Standard output redirected takes the error report, and no key is
# waited for.
. "$(dirname "$0")/lib.sh"
need setsid

REPORT_LINE='^Input past end of file in module VORNHELM at address [0-9A-F]{4}:[0-9A-F]{4}$'

# Mode 2 asks ten questions; the menu takes one byte, so the first answer
# follows the 2 directly.
answers_lf='2home\nSol\nAst\n1\n1\n2\n1\n2\n0.1\n5\n'
answers_crlf='2home\r\nSol\r\nAst\r\n1\r\n1\r\n2\r\n1\r\n2\r\n0.1\r\n5\r\n'

expect_prompts() {
  wait_row 1 "Name of SSC FILE (dont type the .ssc):? home"
  wait_row 2 "Name of star system? Sol"
  wait_row 3 "Prefix Name of Astroids? Ast"
  wait_row 4 "How many Astriods in your solar system? 1"
  wait_row 10 "Max Inclination of Astriod orbit: 0?to 90?? 5"
}

# Keys from a file, the screen on the terminal: drawn there.
for answers in "$answers_lf" "$answers_crlf"; do
  stop_session
  printf "$answers" >"$WORK/answers.txt"
  rm -f "$WORK/home.ssc"
  start_session sh -c '"$0" <answers.txt' "$VORNHELM"
  expect_eq 0 "$(wait_exit)" "status of a scripted run"
  expect_prompts
  wait_row 11 ""
  [ -s "$WORK/home.ssc" ] || fail "the scripted run wrote no catalog"
done

# Keys from a file and output to a file, started from a terminal: a
# script's run. It leaves the terminal as it was (the line the shell
# printed before stays alone on the screen), needs no terminal type, and a
# report goes to the output file without waiting for a key.
for type in xterm-256color dumb ""; do
  stop_session
  printf "$answers_crlf" >"$WORK/answers.txt"
  rm -f "$WORK/home.ssc"
  start_session sh -c 'echo "before the run"; TERM=$1; [ -n "$1" ] || unset TERM
    "$0" <answers.txt >out.txt 2>err.txt' "$VORNHELM" "$type"
  expect_eq 0 "$(wait_exit)" "status of a script's run with TERM '$type'"
  expect_eq "before the run" "$(row 1)" "the terminal's first row (TERM '$type')"
  expect_eq "" "$(screen | sed 1d | tr -d ' \n')" "the rest of the terminal (TERM '$type')"
  [ ! -s "$WORK/out.txt" ] && [ ! -s "$WORK/err.txt" ] ||
    fail "a script's run wrote: $(cat "$WORK/out.txt" "$WORK/err.txt")"
  [ -s "$WORK/home.ssc" ] || fail "the script's run wrote no catalog (TERM '$type')"
done

# Input that ends inside the third prompt: the report goes to standard
# output, the terminal is not touched, no key is waited for. The plain line
# goes to standard error, which is the terminal: it stands below what the
# shell printed.
for answers in '2home\nSol\n' '2home\r\nSol\r\nA'; do
  stop_session
  printf "$answers" >"$WORK/answers.txt"
  start_session sh -c 'echo "before the run"; "$0" <answers.txt >out.txt' "$VORNHELM"
  expect_eq 1 "$(wait_exit)" "status when the input ends at a prompt"
  expect_eq "before the run" "$(row 1)" "the terminal's first row"
  [[ $(row 2) == 'vornhelm: Input past end of file: no answer to "Prefix Name of Astroids"'* ]] ||
    fail "the terminal's second row: '$(row 2)', wanted the plain line"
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

rm -f "$WORK/home.ssc"
expect_eq 0 "$(run_detached "$answers_crlf")" "status of a scripted run without a terminal"
[ ! -s "$WORK/out.txt" ] && [ ! -s "$WORK/err.txt" ] || fail "the run wrote: $(cat out.txt err.txt)"

expect_eq 1 "$(run_detached '1home\n')" "status when the input ends without a terminal"
expect_eq "$(printf '\r\n')" "$(head -c 2 "$WORK/out.txt")" "the report starts on a new line"
tr -d '\r' <"$WORK/out.txt" | grep -Eq "$REPORT_LINE" || fail "standard output: $(cat -A "$WORK/out.txt")"
expect_eq 'vornhelm: Input past end of file: no answer to "Name of star system": standard input ended before its line did' \
  "$(cat "$WORK/err.txt")" "the plain line on standard error"

# Input that cannot be read (a directory) is an error, not the end of the
# answers, which at the menu would end quietly with status 0.
setsid -w sh -c '"$0" </ >out.txt 2>err.txt; echo $? >status.txt' "$VORNHELM"
expect_eq 1 "$(cat "$WORK/status.txt")" "status when standard input cannot be read"
tr -d '\r' <"$WORK/out.txt" |
  grep -Eq '^Device I/O error in module VORNHELM at address [0-9A-F]{4}:[0-9A-F]{4}$' ||
  fail "standard output with unreadable input: $(cat -A "$WORK/out.txt")"
expect_eq "vornhelm: Device I/O error: cannot read the answers from standard input: Is a directory" \
  "$(cat "$WORK/err.txt")" "the plain line with unreadable input"
pass
