#!/usr/bin/env bash
# Every mode ends with the header and trailer converted into the catalog,
# CR LF line ends and no work file left; a second run appends behind the
# first, and a work file left by an earlier run is copied along when its
# last system is whole, and passed over, with a line on standard error,
# when it is cut short. A catalog that is a named pipe gets the same bytes,
# read by whoever opened it first.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"

for mode in 1 2 3; do
  banners "$mode" "home$mode" >"one-$mode.txt"
  run_mode "$mode" "home$mode" -u COMSPEC
  expect_eq 0 "$STATUS" "exit status of mode $mode"
  expect_bytes "home$mode.ssc" "one-$mode.txt" "catalog after mode $mode"
  [ -e mysys.txt ] && fail "mode $mode left the work file"
done

# Every line ends in CR LF: no LF without its CR.
[ "$(tr -cd '\n' <home1.ssc | wc -c)" = "$(tr -cd '\r' <home1.ssc | wc -c)" ] ||
  fail "a line of the catalog does not end in CR LF"

{ cat one-1.txt; banners 3 home1; } >two.txt
run_mode 3 home1 -u COMSPEC
expect_eq 0 "$STATUS" "exit status of the second run"
expect_bytes home1.ssc two.txt "catalog after a second run"

# A leftover work file whose last system is whole: its old lines come
# first, converted. One cut short in its records is not copied.
# system_of_seed_7 LINE [TRAILER]: a header, the one record line, and the
# trailer unless TRAILER is "cut".
system_of_seed_7() {
  printf '\r\n%s\r\n%s\r\n%s\r\n\r\n%s\r\n' "$RULE" "$(credit_line 7)" "$RULE" "$1"
  [ "${2:-}" = cut ] || printf '%s\r\n%s\r\n%s\r\n' "$RULE" "$(credit_line 7)" "$RULE"
}
system_of_seed_7 '"left, over","Sol"' >mysys.txt
{ system_of_seed_7 '"left  over" "Sol"'; banners 2 left; } >left.txt
run_mode 2 left -u COMSPEC
expect_eq 0 "$STATUS" "exit status with a whole leftover work file"
expect_bytes left.ssc left.txt "catalog with the whole leftover work file"
[ -e mysys.txt ] && fail "the leftover work file was not deleted"
! grep -q "cut short" err.txt || fail "a whole leftover was reported: $(cat err.txt)"
{ system_of_seed_7 '"left, over","Sol"' cut; printf '{\r\n     Radius'; } >mysys.txt
cut=$(size_of mysys.txt)
banners 2 torn >torn.txt
run_mode 2 torn -u COMSPEC
expect_eq 0 "$STATUS" "exit status with a leftover cut short"
expect_bytes torn.ssc torn.txt "catalog with a leftover cut short"
[ -e mysys.txt ] && fail "the leftover cut short was not deleted"
grep -qxF "vornhelm: $PWD/mysys.txt ends in a system cut short ($cut bytes, left by a run that was killed); they were not copied" err.txt ||
  fail "no line about the leftover cut short: $(cat err.txt)"

# Letter case is kept.
run_mode 3 MixedUp -u COMSPEC
[ -f MixedUp.ssc ] || fail "MixedUp.ssc was not written under its typed name"

# COMSPEC names the interpreter: it is started with "/C del mysys.txt" in
# the run's folder and does the deleting.
cat >ci <<'SCRIPT'
#!/bin/sh
printf '%s\n' "$@" >ci-args
[ "$1 $2" = "/C del" ] && rm -f "$3"
SCRIPT
chmod +x ci
run_mode 3 viaci "COMSPEC=$WORK/ci"
expect_eq 0 "$STATUS" "exit status with COMSPEC"
banners 3 viaci >one.txt
expect_bytes viaci.ssc one.txt "catalog with COMSPEC"
expect_eq "/C del mysys.txt" "$(tr '\n' ' ' <ci-args | sed 's/ $//')" "interpreter arguments"
[ -e mysys.txt ] && fail "the interpreter did not delete the work file"

# A FIFO as the catalog, its reader there before the run: the reader gets
# the system and then its end of file, nothing before (a FIFO opened and
# closed again to look at it would end the reader's input at once, and the
# run would then wait for ever on a pipe nobody reads).
need mkfifo
rm -f piped.ssc && mkfifo piped.ssc
cat piped.ssc >piped.txt &
reader=$!
in_background "$reader"
# The reader waits in its open for a writer before the run starts (257 is
# openat on x86-64, the one architecture the program is built for).
await_open() { [ "$(cut -d' ' -f1 "/proc/$reader/syscall" 2>/dev/null)" = 257 ]; }
deadline=$((SECONDS + PATIENCE))
until await_open; do
  ((SECONDS < deadline)) || fail "the FIFO's reader never came to its open"
  sleep 0.01
done
banners 2 piped >one.txt
run_mode 2 piped -u COMSPEC
expect_eq 0 "$STATUS" "exit status with a FIFO as the catalog"
wait "$reader"
expect_bytes piped.txt one.txt "what the FIFO's reader got"

# The same run at an interactive terminal: the prompts stand on rows 1 to
# 12, each answered when it shows.
start_session env -u COMSPEC "$VORNHELM" --seed "$SEED"
wait_row 4 "4 - Exit Program"
send 3
answer_prompts term Sol Terra 0 1 2 0 0 1 1 0 0
expect_eq 0 "$(wait_exit)" "exit status at the terminal"
banners 3 term >one.txt
expect_bytes term.ssc one.txt "catalog written at the terminal"
[ -e mysys.txt ] && fail "the terminal run left the work file"
pass
