#!/usr/bin/env bash
# The picture's "Made again by" command makes the same catalog and picture
# for names of any bytes: bytes outside UTF-8 (a lone 0xFF, a lone 0x90, a
# sequence cut short), control bytes (Ctrl-A, Ctrl-Z, DEL), a C1 control
# in UTF-8, a quote, blanks, a comma and valid UTF-8; and a picture whose
# own name is not UTF-8. The command, taken from the picture as a reader of
# its XML gets it, holds nothing but printable UTF-8, and run by bash in an
# empty folder it makes the very bytes again.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
need python3 setsid bash cmp
export ASAN_OPTIONS="${ASAN_OPTIONS:-verify_asan_link_order=0}"
CHECK=$HERE/plot_check.py

mkdir "$WORK/first" "$WORK/again"
picture=$(printf 'pic\377.svg')
# Mode 1: a star, a planet prefix and an asteroid prefix of awkward bytes;
# the names with a comma or blanks at an end in double quotes.
{
  printf '1home\n"Sol\377 \001 "\n'
  printf "\001Te'rra \303\251\302\205\n"
  printf '2\n1000\n5000\n2\n1\n5\n5\n0.2\n10\n'
  printf '"\220Rock, \032 \343\201"\n'
  printf '3\n1\n2\n1\n2\n0\n0\n'
} >"$WORK/answers"
(cd "$WORK/first" && setsid -w "$VORNHELM" --seed 321 --plot "$picture" <"$WORK/answers" >out 2>err) ||
  fail "the run with --plot failed: $(cat "$WORK/first/out" "$WORK/first/err")"
[ -s "$WORK/first/$picture" ] || fail "no picture"
grep -aq '^#: "Sol%FF %01 "' "$WORK/first/home.ssc" || fail "the star's answer is not recorded as typed"

remake=$(python3 "$CHECK" remake "$WORK/first/$picture") || fail "no command in the picture"
echo "Made again by: $remake" | cat -v
# Nothing a terminal would act on, nothing outside UTF-8.
python3 - "$remake" <<'PY' || fail "the command holds a byte a terminal would not show as it is"
import sys
command = sys.argv[1].encode("utf-8", "surrogateescape")
text = command.decode("utf-8")
bad = [c for c in text if ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F or c in "\ufffe\uffff"]
sys.exit(1 if bad else 0)
PY

cd "$WORK/again" || fail "no folder"
# shellcheck disable=SC2317 # called by the command, through declare -f
vornhelm() { "$VORNHELM" "$@"; }
setsid -w bash -c "$(declare -f vornhelm); $remake" >out 2>&1 || fail "'$remake' failed: $(cat out)"
cmp "$WORK/again/home.ssc" "$WORK/first/home.ssc" || fail "'$remake' made another catalog"
cmp "$WORK/again/$picture" "$WORK/first/$picture" || fail "'$remake' made another picture"
pass
