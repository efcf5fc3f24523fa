#!/usr/bin/env bash
# The worked planet, moon and asteroid records through the real binary: the
# clock frozen at 12:00:00.05 seeds the random state 0x58E400, the answers
# come from a file, and the catalog must hold the worked records byte for
# byte. Then a run whose settings overflow must end with "Overflow", exit
# status 1, and leave its work file behind.
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
source "$SOURCE_DIR/tests/e2e/lib.sh"
need faketime setsid awk
: "${VORNHELM:?VORNHELM names the binary under test}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-verify_asan_link_order=0}"

CR=$'\r'

# run_with ANSWERS: runs the program in $WORK with the answers as its
# standard input and the clock at 12:00:00.05 (the middle of the hundredth);
# leaves the standard output in $WORK/out and sets STATUS. It runs in a new
# session, so the program finds no terminal to draw on.
run_with() {
  printf '%s' "$1" >"$WORK/answers"
  (cd "$WORK" && setsid -w faketime -f '2026-01-01 12:00:00.055' "$VORNHELM" \
    <"$WORK/answers" >"$WORK/out" 2>"$WORK/err")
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

# The banners are the writer's; their layout is checked, the credit text not.
RULE=$(printf '#%.0s' $(seq 84))
HEADER=("" "$RULE" "~# This was created by VornhelmVer1\.2.* #" "$RULE" "")
TRAILER=("$RULE" "~# This was created by VornhelmVer1\.2.* #" "$RULE")

# The planet's Period line: 0.01 + r × periodGrowth × 0.5 with the fourth
# draw from 0x58E400, rounded to single and shown to seven digits. The sum is
# exact over 2^30 (0.01 is 10737418 × 2^-30, a draw is k × 2^-24), so only
# the rounding to a 24-bit significand is left.
GROWTH=$(sed -n 's/.*kPeriodGrowth = \([0-9]*\)\.0F;.*/\1/p' \
  "$SOURCE_DIR/generation/planet_generator.h")
[[ $GROWTH =~ ^[0-9]+$ ]] || fail "cannot read a whole kPeriodGrowth"
period_line() {
  local growth=$GROWTH state=$((0x58E400))
  for _ in 1 2 3 4; do
    state=$(((state * 16598013 + 12820163) & 0xFFFFFF))
  done
  local sum=$((10737418 + state * growth * 32)) bits=0 shift
  while (((sum >> bits) > 0)); do bits=$((bits + 1)); done
  shift=$((bits - 24))
  if ((shift > 0)); then
    local kept=$((sum >> shift)) rest=$((sum & ((1 << shift) - 1))) half=$((1 << (shift - 1)))
    if ((rest > half || (rest == half && (kept & 1) == 1))); then kept=$((kept + 1)); fi
    sum=$((kept << shift))
  fi
  # Fixed notation with seven significant digits needs a value from 0.1 on.
  awk -v n="$sum" 'BEGIN {
    v = n / 1073741824
    if (v < 0.1 || v >= 1000000) { print "unsupported"; exit }
    printf "     Period %.7g \n", v }'
}

# --- Planets with moons: one planet, two moons --------------------------
run_with $'3vega\nVega\nPlanet\n1\n1000\n5000\n3\n1\n5\n5\n0.2\n10\n'
[ "$STATUS" -eq 0 ] || fail "planet run ended with status $STATUS: $(cat "$WORK/out" "$WORK/err")"
[ -e "$WORK/vega.ssc" ] || fail "no vega.ssc after the planet run"
[ ! -e "$WORK/mysys.txt" ] || fail "the work file was not deleted"
PERIOD=$(period_line)
[[ $PERIOD != unsupported ]] || fail "the Period value of this growth is outside fixed notation"

expect_eq 84 "$(line_count "$WORK/vega.ssc")" "lines in the planet catalog"
check_lines "$WORK/vega.ssc" 1 "${HEADER[@]}"
check_lines "$WORK/vega.ssc" 6 \
  "###########" \
  "# PLANETS #" \
  "###########" \
  '"Planet 1" "Vega"' \
  "{" \
  'Texture"8.jpg"' \
  "     Color [ 0.85 0.85 1.0 ]" \
  "     Radius 2225.572 " \
  "     EllipticalOrbit" \
  "     {      " \
  "$PERIOD" \
  "     SemiMajorAxis 122.2335 " \
  "     Eccentricity 0.1082805 " \
  "     Inclination-5.530597 " \
  "     AscendingNode  102.8473 " \
  "     LongOfPericenter 288.756 " \
  "     MeanLongitude 21.13499 " \
  "     }" \
  "     RotationPeriod 68.84153 " \
  "     Obliquity 0.1860664 " \
  "     RotationOffset 39.24657 " \
  "     Albedo 3.637832E-02 " \
  "     }" \
  "#--------------------------------"
check_lines "$WORK/vega.ssc" 30 \
  "#########" \
  "# MOONS #" \
  "#########" \
  '"Planet 1 moon 1" "Vega/Planet 1"' \
  "{" \
  'Texture"moon.jpg"' \
  "     Color [ 0.85 0.85 1.0 ]" \
  "     Radius 63 " \
  "     EllipticalOrbit" \
  "     {      " \
  "     Period 1.487596 " \
  "     SemiMajorAxis 89288.24 " \
  "     Eccentricity 0.0177068 " \
  "     Inclination 233.3594 " \
  "     AscendingNode 255.44 " \
  "     LongOfPericenter 103.9223 " \
  "     MeanLongitude 251.803 " \
  "     }" \
  "     RotationPeriod 81.02162 " \
  "     Obliquity 0.8861171 " \
  "     RotationOffset 331.683 " \
  "     Albedo 5.643861E-02 " \
  "     }" \
  "#   MOON MOON MOON MOON" \
  "#--------------------------------" \
  ""
# The second moon: its radius and distance are worked values, the rest only
# has to be a number where a number stands.
NUMBER='-?[0-9]*\.?[0-9]+(E[-+][0-9]+)? '
check_lines "$WORK/vega.ssc" 56 \
  "#########" \
  "# MOONS #" \
  "#########" \
  '"Planet 1 moon 2" "Vega/Planet 1"' \
  "{" \
  'Texture"moon.jpg"' \
  "     Color [ 0.85 0.85 1.0 ]" \
  "     Radius 777 " \
  "     EllipticalOrbit" \
  "     {      " \
  "~     Period $NUMBER" \
  "     SemiMajorAxis 124597.2 " \
  "~     Eccentricity $NUMBER" \
  "~     Inclination $NUMBER" \
  "~     AscendingNode $NUMBER" \
  "~     LongOfPericenter $NUMBER" \
  "~     MeanLongitude $NUMBER" \
  "     }" \
  "~     RotationPeriod $NUMBER" \
  "~     Obliquity $NUMBER" \
  "~     RotationOffset $NUMBER" \
  "~     Albedo $NUMBER" \
  "     }" \
  "#   MOON MOON MOON MOON" \
  "#--------------------------------" \
  ""
check_lines "$WORK/vega.ssc" 82 "${TRAILER[@]}"

# --- Asteroids only: one asteroid ----------------------------------------
run_with $'2rocks\nVega\nRock\n1\n1\n50\n2\n3.5\n0.3\n20\n'
[ "$STATUS" -eq 0 ] || fail "asteroid run ended with status $STATUS: $(cat "$WORK/out" "$WORK/err")"
[ ! -e "$WORK/mysys.txt" ] || fail "the work file was not deleted"
expect_eq 35 "$(line_count "$WORK/rocks.ssc")" "lines in the asteroid catalog"
check_lines "$WORK/rocks.ssc" 1 "${HEADER[@]}"
check_lines "$WORK/rocks.ssc" 6 \
  "############" \
  "# ASTROIDS #" \
  "############" \
  "" \
  '"Rock 1" "Vega"' \
  "" \
  "{" \
  'Class"asteroid"' \
  'Texture"asteroid.png"' \
  "     Color [ 0.85 0.85 1.0 ]" \
  'Mesh"roughsphere.cms"' \
  "     Radius 1.879581 " \
  "     Albedo 9.191792E-02 " \
  "     EllipticalOrbit" \
  "     {      " \
  "     Epoch 20031111" \
  "     Period 33.33221 " \
  "     SemiMajorAxis 2.725841 " \
  "     Eccentricity 0.1624208 " \
  "     Inclination-11.06119 " \
  "     AscendingNode  102.8473 " \
  "     ArgOfPericenter 288.756 " \
  "     MeanAnomaly 0" \
  "     MeanLongitude 21.13499 " \
  "     }" \
  "     RotationPeriod 5.884152 " \
  "     }"
check_lines "$WORK/rocks.ssc" 33 "${TRAILER[@]}"

# --- Settings beyond the single range -----------------------------------
# A spacing and a size of 3E+38 make the first planet's distance overflow
# before its record is written; the header is already in the work file.
rm -f "$WORK"/*.ssc
run_with $'3huge\nVega\nPlanet\n1\n1000\n5000\n3\n1\n3E+38\n3E+38\n0.2\n10\n'
expect_eq 1 "$STATUS" "exit status after the overflow"
grep -q "Overflow" "$WORK/out" || fail "no Overflow in the report: $(cat "$WORK/out")"
[ -e "$WORK/mysys.txt" ] || fail "the work file was not left after the overflow"
[ ! -e "$WORK/huge.ssc" ] || fail "a catalog was written after the overflow"
check_lines "$WORK/mysys.txt" 1 "${HEADER[@]}"
expect_eq 5 "$(line_count "$WORK/mysys.txt")" "lines in the work file left behind"

pass
