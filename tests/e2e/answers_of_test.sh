#!/usr/bin/env bash
# A catalog says how to make each of its systems again: --answers-of prints
# the answers its header recorded, and with the seed of its credit line they
# make the same system, byte for byte, in another folder. For a run at a
# terminal with the clock's seed, for each mode from a file with awkward
# names, and for each system of a catalog of three; then the catalogs and
# systems that have no answers to give.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
need setsid

# seed_of CATALOG K: the seed in the credit line of its K-th system.
seed_of() {
  grep -a '^# This was created by VornhelmVer1.2 from seed ' "$1" | sed -n "$((2 * $2 - 1))p" |
    sed 's/^# This was created by VornhelmVer1.2 from seed \([0-9]*\) .*/\1/'
}

# replay FROM CATALOG K INTO: makes the K-th system of FROM/CATALOG again in
# the empty folder INTO, from its answers and its seed alone.
replay() {
  local seed
  seed=$(seed_of "$1/$2" "$3")
  [ -n "$seed" ] || fail "no seed in system $3 of $1/$2"
  mkdir -p "$4"
  "$VORNHELM" --answers-of "$1/$2" --system "$3" >"$4/answers" 2>"$4/answers.err" ||
    fail "--answers-of $2 --system $3 failed: $(cat "$4/answers.err")"
  [ ! -s "$4/answers.err" ] || fail "--answers-of wrote on standard error: $(cat "$4/answers.err")"
  (cd "$4" && setsid -w "$VORNHELM" --seed "$seed" <answers >out.txt 2>err.txt) ||
    fail "the replay of system $3 of $2 failed: $(cat "$4/out.txt" "$4/err.txt")"
}

# --- At a terminal, with the clock's seed ------------------------------------
# Typed as a person types them: a quoted name with leading blanks and a
# comma, quotes and an asterisk inside a name, UTF-8, a blank before a full
# stop, a "%", and a Ctrl-A.
mkdir terminal
start_session sh -c 'cd terminal && exec "$0"' "$VORNHELM"
wait_row 4 "4 - Exit Program"
send 1
answer_prompts home '"  Alpha, Centauri  "' 'Terra "Nova" *' 1 1000 5000 2 1 5 5 0.2 10 \
  "Stein $(printf '\342\230\205') .5%" 3 1 50 2 3.5 0.3 20
expect_eq 0 "$(wait_exit)" "status of the run at the terminal"
grep -aq $'^#: "  Alpha%2C Centauri  "\r$' terminal/home.ssc ||
  fail "the quoted answer is not recorded as typed: $(grep -a '^#:' terminal/home.ssc | head -3)"
replay terminal home.ssc 1 terminal-again
cmp terminal/home.ssc terminal-again/home.ssc ||
  fail "the terminal's catalog was not made again from its answers and seed"

# --- Each mode from a file, with awkward names ---------------------------------
# Leading and trailing blanks kept in quotes, a Ctrl-A and a Ctrl-Z, bytes
# that are not UTF-8, commas, asterisks and the escape's own "%".
printf '1home\n"  Sol, the sun "\n\001Terra* A%%20\n3\n100\n900\n2\n1\n2\n3\n0.5\n45\n" Rock, \032\377 ."\n40\n1\n9\n1\n4\n0.1\n5\n' >mode1.answers
printf '2belt\n"Vega, Vega"\n%%\n25\n1\n50\n2\n3.5\n0.3\n20\n' >mode2.answers
printf '3one\n\302\265 Sol\n.5 Terra\n2\n1000\n5000\n1\n0\n5\n5\n0.2\n10\n' >mode3.answers
for mode in 1 2 3; do
  mkdir "mode$mode"
  (cd "mode$mode" && setsid -w "$VORNHELM" --seed $((1000 + mode)) <"../mode$mode.answers" >out.txt 2>err.txt) ||
    fail "the mode $mode run failed: $(cat "mode$mode/out.txt")"
  catalog=$(cd "mode$mode" && ls -- *.ssc)
  replay "mode$mode" "$catalog" 1 "mode$mode-again"
  cmp "mode$mode/$catalog" "mode$mode-again/$catalog" ||
    fail "mode $mode: the catalog was not made again from its answers and seed"
  # The answers file is the one the run was given, but for its LF line ends.
  "$VORNHELM" --answers-of "mode$mode/$catalog" | cmp - "mode$mode.answers" ||
    fail "mode $mode: --answers-of does not give back the answers file"
done

# --- A catalog of three systems -----------------------------------------------
mkdir three
for mode in 1 2 3; do
  sed "1s/^\([123]\)[a-z]*/\1three/" "mode$mode.answers" >"three.$mode"
  (cd three && setsid -w "$VORNHELM" --seed $((2000 + mode)) <"../three.$mode" >/dev/null 2>&1) ||
    fail "system $mode of three failed"
done
for k in 1 2 3; do
  replay three three.ssc "$k" "three-$k"
done
cat three-1/three.ssc three-2/three.ssc three-3/three.ssc | cmp - three/three.ssc ||
  fail "the three systems made again one by one are not the catalog of three"
"$VORNHELM" --answers-of three/three.ssc | cmp - three-3/answers ||
  fail "without --system, --answers-of does not give the last system's answers"

# --- No answers to give -----------------------------------------------------------
# expect_refused STATUS MESSAGE ARGUMENTS...: refused with the status and a
# message on standard error, nothing on standard output.
expect_refused() {
  local status=$1 message=$2
  shift 2
  "$VORNHELM" "$@" >refused.out 2>refused.err
  expect_eq "$status" "$?" "status of vornhelm $*"
  grep -qF -- "$message" refused.err || fail "vornhelm $* said: $(cat refused.err)"
  [ ! -s refused.out ] || fail "vornhelm $* wrote on standard output: $(cat refused.out)"
}
# A system made before catalogs kept answers, then one made since.
{
  printf '\r\n%s\r\n' "$(printf '#%.0s' $(seq 84))"
  printf '%-82s #\r\n' "# This was created by VornhelmVer1.2 from seed 5 (vornhelm --seed 5)"
  printf '%s\r\n\r\n' "$(printf '#%.0s' $(seq 84))"
  printf '%s\r\n%-82s #\r\n%s\r\n' "$(printf '#%.0s' $(seq 84))" \
    "# This was created by VornhelmVer1.2 from seed 5 (vornhelm --seed 5)" "$(printf '#%.0s' $(seq 84))"
} >old.ssc
cat old.ssc mode2/belt.ssc >mixed.ssc
expect_refused 1 "system 1 of old.ssc has no recorded answers" --answers-of old.ssc
expect_refused 1 "system 1 of mixed.ssc has no recorded answers" --answers-of mixed.ssc --system 1
"$VORNHELM" --answers-of mixed.ssc --system 2 | cmp - mode2.answers || fail "system 2 of mixed.ssc"
expect_refused 1 "holds 2 systems, so there is no system 3" --answers-of mixed.ssc --system 3
printf '"Rock" "Sol"\r\n{\r\n}\r\n' >byhand.ssc
expect_refused 1 "byhand.ssc holds no system made by Vornhelm" --answers-of byhand.ssc
expect_refused 1 "cannot read missing.ssc: No such file or directory" --answers-of missing.ssc
expect_refused 1 "cannot read $WORK: Is a directory" --answers-of "$WORK"
expect_refused 2 "--system takes a whole number from 1" --answers-of mixed.ssc --system 0

# --- Answers blocks made to harm ------------------------------------------------
# hostile NAME LINE: belt.ssc with its third answer recorded as LINE.
hostile() {
  LC_ALL=C sed "s/^#: %25\r\$/#: $2\r/" mode2/belt.ssc >"$1.ssc"
  grep -aqxF "#: $2"$'\r' "$1.ssc" || fail "no hostile answer in $1.ssc"
}
hostile newline 'Rock%0aHome'
expect_refused 1 "answer 3 holds a line end (%0A or %0D)" --answers-of newline.ssc
hostile nul 'Ro%00ck'
expect_refused 1 "answer 3 holds a NUL byte (%00)" --answers-of nul.ssc
# 256 bytes, and a line of 16 MiB, read as its front alone
# (bench/answers_of_memory.sh measures what a line of a GiB costs).
hostile long "$(printf 'x%.0s' $(seq 256))"
expect_refused 1 "answer 3 is longer than the 255 bytes an answer holds" --answers-of long.ssc
{
  LC_ALL=C sed -n '1,/^#: "Vega%2C Vega"\r$/p' mode2/belt.ssc
  printf '#: ' && head -c $((16 << 20)) /dev/zero | tr '\0' x && printf '\r\n'
  LC_ALL=C sed '1,/^#: %25\r$/d' mode2/belt.ssc
} >huge.ssc
expect_refused 1 "answer 3 is longer than the 255 bytes an answer holds" --answers-of huge.ssc
# Escapes that a terminal acts on: a clipboard write (OSC 52) and a new
# window title. Through a pipe the answers file keeps the bytes, as the
# program reads them back; on a terminal they are shown as the header has
# them, and a line says so.
hostile escape '%1B]52;c;aGk=%07%1B]0;owned%07'
"$VORNHELM" --answers-of escape.ssc >escape.out 2>escape.err || fail "--answers-of escape.ssc: $(cat escape.err)"
sed '3s/.*/\x1b]52;c;aGk=\x07\x1b]0;owned\x07/' mode2.answers | cmp - escape.out ||
  fail "through a pipe, the answers are not the bytes recorded: $(cat -v escape.out)"
[ ! -s escape.err ] || fail "through a pipe, --answers-of said: $(cat escape.err)"
# The terminal of the first part has done its work.
tmux -S "$TMUX_SOCKET" kill-session -t vh
start_shell
tmux -S "$TMUX_SOCKET" pipe-pane -o -t vh "cat >>'$WORK/pane.raw'"
shell_run "./vh --answers-of escape.ssc"
wait_for 'shown as %XX'
expect_eq 0 "$(cat status)" "status of --answers-of to a terminal"
screen | grep -qF '%1B]52;c;aGk=%07%1B]0;owned%07' || fail "the terminal does not show the escape as recorded"
screen | grep -qF '"Vega, Vega"' || fail "the terminal does not show the other answers as they are"
! grep -aqF $'\e]52' pane.raw || fail "the clipboard write reached the terminal"
! grep -aqF $'\e]0;owned' pane.raw || fail "the title change reached the terminal"
expect_refused 2 "--system goes with --again or --answers-of" --system 2
expect_refused 2 "--answers-of needs the catalog" --answers-of
expect_refused 2 "takes no --seed or --report" --answers-of mixed.ssc --seed 3
pass
