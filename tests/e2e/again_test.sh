#!/usr/bin/env bash
# --again makes a catalog's system again in one step, from the seed and the
# answers the catalog recorded, into the catalog its first answer names in
# the current folder: byte for byte the same, at a terminal and without one,
# for the last system and the K-th. A replay that would append the system
# to the very file it came from, under whatever name, is refused with
# status 2 and changes nothing.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
need setsid

# Awkward answers: a quoted name with a comma, an asterisk, bytes that are
# not UTF-8, a blank before a full stop, the escape's own "%".
printf '1home\n"  Sol, the sun "\nTerra* A%%20\n3\n100\n900\n2\n1\n2\n3\n0.5\n45\n" Rock, \377 ."\n40\n1\n9\n1\n4\n0.1\n5\n' >mode1.answers
printf '2home\nVega\nRock\n25\n1\n50\n2\n3.5\n0.3\n20\n' >mode2.answers
mkdir made
for seed in 11 12; do
  (cd made && setsid -w "$VORNHELM" --seed "$seed" <"../mode$((seed - 10)).answers" >/dev/null 2>&1) ||
    fail "the run of seed $seed failed"
done

# --- The last system, and the K-th, without a terminal -------------------------
mkdir last
(cd last && setsid -w "$VORNHELM" --again ../made/home.ssc --report >out.txt 2>err.txt) ||
  fail "--again failed: $(cat last/out.txt last/err.txt)"
grep -q '^vornhelm: .*/last/home.ssc: 25 bodies (0 planets, 0 moons, 25 asteroids), .* seed 12$' \
  last/err.txt || fail "--again --report said: $(cat last/err.txt)"
mkdir first
(cd first && setsid -w "$VORNHELM" --again=../made/home.ssc --system 1 >out.txt 2>err.txt) ||
  fail "--again --system 1 failed: $(cat first/out.txt first/err.txt)"
cat first/home.ssc last/home.ssc | cmp - made/home.ssc ||
  fail "the first and the last system made again are not the catalog of the two"
[ ! -s first/err.txt ] || fail "--again --system 1 said: $(cat first/err.txt)"

# --- At a terminal: the replay is drawn as it is typed ---------------------------
mkdir terminal
start_session sh -c 'cd terminal && exec "$0" --again ../made/home.ssc --system 1' "$VORNHELM"
expect_eq 0 "$(wait_exit)" "status of --again at a terminal"
screen | grep -qF 'Name of SSC FILE (dont type the .ssc):? home' ||
  fail "the replay's answers are not on the screen: $(screen)"
cmp first/home.ssc terminal/home.ssc || fail "--again at a terminal made another catalog"

# --- Into the catalog it came from: refused ---------------------------------------
# By its own name, by another path to it, through a symbolic link and as a
# hard link in another folder: one file each time.
cp made/home.ssc before.ssc
mkdir linked && ln made/home.ssc linked/home.ssc
ln -s made/home.ssc alias.ssc
for place in "made home.ssc" "made ../made/./home.ssc" "made $WORK/alias.ssc" "linked ../made/home.ssc"; do
  read -r folder from <<<"$place"
  (cd "$folder" && setsid -w "$VORNHELM" --again "$from" >out.txt 2>err.txt)
  expect_eq 2 "$?" "status of --again $from in $folder"
  grep -q "^vornhelm: --again $from: system 2 would be appended to the catalog it came from (.*/$folder/home.ssc), where every name of it would stand twice" \
    "$folder/err.txt" || fail "--again $from in $folder said: $(cat "$folder/err.txt")"
  cmp before.ssc made/home.ssc || fail "--again $from in $folder changed the catalog"
  [ ! -e "$folder/mysys.txt" ] || fail "--again $from in $folder left a work file"
done

# --- Nothing to make again ---------------------------------------------------------
printf '"Rock" "Sol"\r\n{\r\n}\r\n' >byhand.ssc
(setsid -w "$VORNHELM" --again byhand.ssc >out.txt 2>err.txt)
expect_eq 1 "$?" "status of --again on a catalog made by hand"
grep -qF "byhand.ssc holds no system made by Vornhelm" err.txt || fail "--again byhand.ssc said: $(cat err.txt)"
(setsid -w "$VORNHELM" --again made/home.ssc --system 3 >out.txt 2>err.txt)
expect_eq 1 "$?" "status of --again past the last system"
grep -qF "holds 2 systems, so there is no system 3" err.txt || fail "--again --system 3 said: $(cat err.txt)"
[ ! -e home.ssc ] || fail "a refused --again wrote a catalog"
pass
