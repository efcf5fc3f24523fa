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

# recipe FILE FOLDER RECIPE: runs RECIPE (found in FILE) in FOLDER, without
# a terminal.
recipe() {
  in_docs "$1" "$3"
  local run=$3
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

belts='for seed in $(seq 1 50); do
  printf '"'"'2belt\nVega\nRock%s\n200\n1\n50\n2\n3.5\n0.3\n20\n'"'"' "$seed" | ./build/vornhelm --seed "$seed"
done'
recipe "$README" readme "$belts"
loads readme/belt.ssc
expect_eq 10000 "$(grep -c '^# ASTROIDS #' readme/belt.ssc)" "asteroids in the fifty belts"

# The system made again, in another folder, from the catalog alone (the
# clock's seed made it); then variants of it, with the seed it names.
again='mkdir again
(cd again && ../build/vornhelm --again ../home.ssc)
cmp again/home.ssc home.ssc'
recipe "$README" readme "$again"
edited='./build/vornhelm --answers-of home.ssc >home.answers
seed=$(grep -ao '"'"'from seed [0-9]*'"'"' home.ssc | tail -1 | cut -d '"'"' '"'"' -f 3)
for count in 4 8 12; do
  sed -e "1s/^\(.\).*/\1try$count/" -e "3s/.*/Try$count/" -e "4s/.*/$count/" home.answers |
    ./build/vornhelm --seed "$seed"
done'
recipe "$README" readme "$edited"
# The four-planet variant is the system itself: its seed was the one used.
sed -e "s/^#: home\r\$/#: try4\r/" -e "s/^#: Terra\r\$/#: Try4\r/" -e 's/"Terra /"Try4 /g' \
  -e 's|"Sol/Terra |"Sol/Try4 |g' readme/home.ssc | cmp - readme/try4.ssc ||
  fail "try4.ssc is not the home system with names of its own"
for count in 4 8 12; do
  expect_eq "$count" "$(grep -c '^# PLANETS #' "readme/try$count.ssc")" "planets in try$count.ssc"
done
loads readme/try4.ssc readme/try8.ssc readme/try12.ssc

# The complete add-on of the README, made with -C in the user's extras
# folder (a home of the test's own): the catalog loads clean, its star is
# written with every field Celestia needs, and every texture the catalog
# names is painted below it.
addon='mkdir -p ~/.local/share/Celestia/extras/vornhelm
vornhelm -C ~/.local/share/Celestia/extras/vornhelm --new-star --textures'
in_docs "$README" "$addon"
mkdir -p readme-addon/home
(cd readme-addon && printf '1home\nVornstar\nTerra\n3\n1000\n5000\n3\n1\n1\n1\n0.2\n5\nRock\n20\n1\n40\n2\n3.5\n0.2\n10\n' |
  HOME="$WORK/readme-addon/home" setsid -w bash -c "set -e; ${addon//--new-star/--seed 42 --new-star}" \
    >out.txt 2>err.txt) || fail "the add-on recipe failed: $(cat readme-addon/err.txt)"
extras=readme-addon/home/.local/share/Celestia/extras/vornhelm
loads "$extras/home.ssc"
for field in '"Vornstar"' RA Dec Distance SpectralType AbsMag; do
  grep -q "^[[:space:]]*$field" "$extras/home.stc" || fail "the add-on's star has no $field: $(cat "$extras/home.stc")"
done
for name in $(grep -ao 'Texture"[^"]*"' "$extras/home.ssc" | sed 's/Texture"\(.*\)"/\1/' | sort -u); do
  [ -s "$extras/textures/medres/$name" ] || fail "the add-on lacks textures/medres/$name"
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
in_docs "$MANUAL" "mkdir again && cd again
vornhelm --again ../belt.ssc --system 7 --report"
(cd manual-belts && mkdir again && cd again &&
  setsid -w vornhelm --again ../belt.ssc --system 7 --report 2>report.txt) ||
  fail "the 7th belt was not made again"
grep -q '^vornhelm: .*/again/belt.ssc: 200 bodies (0 planets, 0 moons, 200 asteroids)' \
  manual-belts/again/report.txt || fail "--report said: $(cat manual-belts/again/report.txt)"
loads manual-belts/again/belt.ssc
in_docs "$MANUAL" "vornhelm --answers-of ../belt.ssc --system 7 > answers"
(cd manual-belts/again && vornhelm --answers-of ../belt.ssc --system 7 >answers &&
  mv belt.ssc again.ssc && setsid -w vornhelm --seed 7 <answers >/dev/null 2>&1) ||
  fail "the 7th belt's answers did not make it with seed 7"
cmp manual-belts/again/again.ssc manual-belts/again/belt.ssc ||
  fail "the 7th belt's answers with seed 7 are not what --again made"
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
