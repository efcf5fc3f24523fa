#!/usr/bin/env bash
# The worked planet, moon and asteroid records through the real binary: the
# clock frozen at 12:00:00.05 seeds the random state 0x58E400, the answers
# come from a file, and the catalog must hold the worked records byte for
# byte, and --seed with the clock's seed gives the same bytes again. Then a
# run whose settings overflow must end with "Overflow", exit status 1, and
# leave no work file behind.
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
source "$SOURCE_DIR/tests/e2e/lib.sh"
need faketime setsid awk
: "${VORNHELM:?VORNHELM names the binary under test}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-verify_asan_link_order=0}"

CR=$'\r'

# run_answers FILE: runs the program in $WORK with the file as its standard
# input and the clock at 12:00:00.05 (the middle of the hundredth); leaves
# the standard output in $WORK/out and sets STATUS. It runs in a new
# session, so the program finds no terminal to draw on.
run_answers() {
  (cd "$WORK" && setsid -w faketime -f '2026-01-01 12:00:00.055' "$VORNHELM" \
    <"$1" >"$WORK/out" 2>"$WORK/err")
  STATUS=$?
}

# check_lines FILE FIRST WANT...: lines FIRST, FIRST+1, ... of FILE (1-based)
# are the WANT lines, each ended by CR LF. A WANT beginning with "~" is an
# extended regular expression the whole line must match.
check_lines() {
  local file=$1 first=$2
  shift 2
  local -a got
  mapfile -t got <"$file"
  local index=$((first - 1)) want line
  for want in "$@"; do
    line=${got[$index]-}
    [[ $line == *"$CR" ]] || fail "$file line $((index + 1)) does not end in CR LF: '$line'"
    line=${line%"$CR"}
    if [[ $want == "~"* ]]; then
      [[ $line =~ ^${want#\~}$ ]] ||
        fail "$file line $((index + 1)): '$line' does not match '${want#\~}'"
    else
      [[ $line == "$want" ]] || fail "$file line $((index + 1)): got '$line', want '$want'"
    fi
    index=$((index + 1))
  done
}

line_count() { awk 'END { print NR }' "$1"; }

# check_fixture NAME CATALOG: the run of NAME.answers wrote exactly the lines
# of NAME.expected to CATALOG (the fixtures' README gives their form).
FIXTURES=$SOURCE_DIR/tests/fixtures/worked_examples
check_fixture() {
  local -a want
  mapfile -t want <"$FIXTURES/$1.expected"
  run_answers "$FIXTURES/$1.answers"
  [ "$STATUS" -eq 0 ] || fail "the $1 run ended with status $STATUS: $(cat "$WORK/out" "$WORK/err")"
  [ -e "$WORK/$2" ] || fail "no $2 after the $1 run"
  [ ! -e "$WORK/mysys.txt" ] || fail "the work file was not deleted after the $1 run"
  expect_eq "${#want[@]}" "$(line_count "$WORK/$2")" "lines in $2"
  check_lines "$WORK/$2" 1 "${want[@]}"
}

check_fixture planets vega.ssc
check_fixture asteroids rocks.ssc

# --- The clock's seed given with --seed ------------------------------------
# 12:00:00.05 gives the seed 22756: the same answers with --seed 22756 and
# the clock anywhere else make the same catalog, byte for byte.
mv "$WORK/vega.ssc" "$WORK/by-clock.ssc"
(cd "$WORK" && setsid -w "$VORNHELM" --seed 22756 <"$FIXTURES/planets.answers" >out 2>err)
expect_eq 0 "$?" "status of the --seed run"
cmp -s "$WORK/vega.ssc" "$WORK/by-clock.ssc" || fail "--seed 22756 made another catalog than the clock"

# --- Settings beyond the single range -----------------------------------
# A spacing and a size of 3E+38 make the first planet's distance overflow
# before its record is written, after the header went to the work file; the
# run takes the work file it made back.
rm -f "$WORK"/*.ssc
printf '3huge\nVega\nPlanet\n1\n1000\n5000\n3\n1\n3E+38\n3E+38\n0.2\n10\n' >"$WORK/answers"
run_answers "$WORK/answers"
expect_eq 1 "$STATUS" "exit status after the overflow"
grep -q "Overflow" "$WORK/out" || fail "no Overflow in the report: $(cat "$WORK/out")"
[ ! -e "$WORK/mysys.txt" ] || fail "the work file the run made was left after the overflow"
[ ! -e "$WORK/huge.ssc" ] || fail "a catalog was written after the overflow"

pass
