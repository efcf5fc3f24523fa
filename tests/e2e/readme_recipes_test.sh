#!/usr/bin/env bash
# The recipes of the README and the manual page, run as they stand (each
# line of each is found there, so the two cannot drift apart), and every
# catalog they make loaded by the reader's rules (catalog_reader.py) and by
# the real reader: each must load clean.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
need python3 setsid
need_real_reader
README=$HERE/../../README.md
MANUAL=$HERE/../../vornhelm.1
READER=$HERE/catalog_reader.py

# The recipes call ./build/vornhelm or vornhelm; both are the binary under
# test here.
mkdir -p bin
ln -s "$VORNHELM" bin/vornhelm
export PATH="$WORK/bin:$PATH"

# in_docs FILE RECIPE: every line of RECIPE stands in FILE, indented as a
# code block (the manual's escapes of "\" and "-" undone).
in_docs() {
  local line text
  if [ "$1" = "$MANUAL" ]; then
    text=$(sed -e 's/\\e/\\/g' -e 's/\\-/-/g' "$1")
  else
    text=$(cat "$1")
  fi
  while IFS= read -r line; do
    grep -qF -- "$line" <<<"$text" || fail "this line of a recipe is not in $(basename "$1"): $line"
  done <<<"$2"
}

# recipe FILE FOLDER RECIPE [SEED]: runs RECIPE (found in FILE) in FOLDER,
# without a terminal; with SEED, that seed where the recipe has 22756.
recipe() {
  in_docs "$1" "$3"
  local run=$3
  [ -z "${4:-}" ] || run=${run//22756/$4}
  mkdir -p "$WORK/$2/build"
  ln -sf "$VORNHELM" "$WORK/$2/build/vornhelm"
  (cd "$WORK/$2" && setsid -w bash -c "set -e; $run" >out.txt 2>err.txt) ||
    fail "the recipe in $2 failed: $(cat "$WORK/$2/out.txt" "$WORK/$2/err.txt")"
  [ ! -s "$WORK/$2/err.txt" ] || fail "the recipe in $2 warned: $(cat "$WORK/$2/err.txt")"
}

# loads CATALOG...: each loads clean, by the reader's rules and by the real
# reader.
loads() {
  local catalog
  python3 "$READER" --quiet "$@" >reader.txt || fail "the reader finds in $*: $(head -5 reader.txt)"
  for catalog in "$@"; do
    "$SSCHECK" -q --strict "$catalog" >reader.txt 2>&1 ||
      fail "the real reader finds in $catalog: $(head -5 reader.txt)"
  done
}

# --- The README -----------------------------------------------------------------
recipe "$README" readme "printf '3home\\nSol\\nTerra\\n4\\n1000\\n5000\\n3\\n1\\n5\\n5\\n0.2\\n10\\n' | ./build/vornhelm"
loads readme/home.ssc
seed=$(sed -n 3p readme/home.ssc | sed 's/^# This was created by VornhelmVer1.2 from seed \([0-9]*\) .*/\1/')
[[ $seed =~ ^[0-9]+$ ]] || fail "no seed in the credit line of home.ssc"

belts='for seed in $(seq 1 50); do
  printf '"'"'2belt\nVega\nRock%s\n200\n1\n50\n2\n3.5\n0.3\n20\n'"'"' "$seed" | ./build/vornhelm --seed "$seed"
done'
recipe "$README" readme "$belts"
loads readme/belt.ssc
expect_eq 10000 "$(grep -c '^# ASTROIDS #' readme/belt.ssc)" "asteroids in the fifty belts"

# The system made again, in another folder, from the catalog alone; the
# README's seed is that of its example, this run's is the clock's.
again="mkdir again && cd again
vornhelm --answers-of ../home.ssc | vornhelm --seed 22756
cmp home.ssc ../home.ssc"
recipe "$README" readme "$again" "$seed"
edited='vornhelm --answers-of home.ssc >home.answers
for count in 4 8 12; do
  sed -e "1s/^\(.\).*/\1try$count/" -e "3s/.*/Try$count/" -e "4s/.*/$count/" home.answers |
    vornhelm --seed 22756
done'
recipe "$README" readme "$edited" "$seed"
for count in 4 8 12; do
  expect_eq "$count" "$(grep -c '^# PLANETS #' "readme/try$count.ssc")" "planets in try$count.ssc"
done
loads readme/try4.ssc readme/try8.ssc readme/try12.ssc

# Twenty seeds, each in a catalog of its own, with its picture.
picks='for seed in $(seq 1 20); do
  printf '"'"'1pick%s\nVega\nPlanet\n6\n2000\n70000\n4\n0\n1\n1\n0.2\n8\nRock\n3000\n1\n40\n2\n3.5\n0.2\n10\n'"'"' "$seed" |
    ./build/vornhelm --seed "$seed" --plot "pick$seed.svg"
done'
recipe "$README" readme-picks "$picks"
for seed in $(seq 1 20); do
  loads "readme-picks/pick$seed.ssc"
  python3 "$HERE/plot_check.py" document "readme-picks/pick$seed.svg" ||
    fail "pick$seed.svg is no picture"
done

# --- The manual's examples ---------------------------------------------------------
recipe "$MANUAL" manual "printf '3home\\nSol\\nTerra\\n4\\n1000\\n5000\\n3\\n1\\n5\\n5\\n0.2\\n10\\n' | vornhelm"
loads manual/home.ssc
recipe "$MANUAL" manual "printf '2belt\\nVega\\nRock\\n200\\n1\\n50\\n2\\n3.5\\n0.3\\n20\\n' > answers
vornhelm < answers"
loads manual/belt.ssc
manual_belts='for seed in $(seq 1 50); do
  printf '"'"'2belt\nVega\nRock%s\n200\n1\n50\n2\n3.5\n0.3\n20\n'"'"' "$seed" |
    vornhelm --seed "$seed"
done'
recipe "$MANUAL" manual-belts "$manual_belts"
loads manual-belts/belt.ssc
mkdir manual-belts/again
in_docs "$MANUAL" "vornhelm --answers-of ../belt.ssc --system 7 | vornhelm --seed 7 --report"
(cd manual-belts/again &&
  vornhelm --answers-of ../belt.ssc --system 7 | setsid -w vornhelm --seed 7 --report 2>report.txt) ||
  fail "the 7th belt was not made again"
grep -q '^vornhelm: .*/again/belt.ssc: 200 bodies (0 planets, 0 moons, 200 asteroids)' \
  manual-belts/again/report.txt || fail "--report said: $(cat manual-belts/again/report.txt)"
loads manual-belts/again/belt.ssc
manual_picks='for seed in $(seq 1 20); do
  printf '"'"'2pick%s\nVega\nRock\n200\n1\n50\n2\n3.5\n0.3\n20\n'"'"' "$seed" |
    vornhelm --seed "$seed" --plot "pick$seed.svg"
done'
recipe "$MANUAL" manual-picks "$manual_picks"
for seed in $(seq 1 20); do
  loads "manual-picks/pick$seed.ssc"
  [ -s "manual-picks/pick$seed.svg" ] || fail "no pick$seed.svg"
done
pass
