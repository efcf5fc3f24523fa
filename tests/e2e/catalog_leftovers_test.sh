#!/usr/bin/env bash
# A leftover work file is copied into the next catalog exactly when its
# last system is whole, whatever made it. The leftovers are real: a run of
# each mode, of no records, of a few and of more than the 32 KiB the check
# reads, is killed (SIGKILL, by the preloaded kill_point_shim.c) once its
# work file holds a given byte, and its work file is then found without
# its journal, as an older Vornhelm or a folder copied without it leaves
# one. Killed at the end of its work phase (the trailer's last byte) the
# leftover is whole, and the next run copies it: the catalog holds the old
# system, the leftover's system byte for byte as a run of it alone makes
# it, and the next run's. Killed one byte earlier, or halfway, it is cut
# short: it is not copied, a line on standard error says so, and the
# catalog holds the old system and the next run's. A whole leftover of
# some pages with a hole punched in it (as a run killed after its catalog
# took the text leaves its work file) is not copied either, whole as its
# end is. Every catalog loads clean and no work file stays. At the end a
# table of the outcomes.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"
# The shim counts the bytes handed to write(2) and pwrite(2); those a block
# thread hands over through io_uring it would never see, so the runs write
# through write(2), wherever the file system would take io_uring's writes.
export VORNHELM_BLOCK_WRITES=write
need gcc python3 setsid fallocate
head -c 8192 /dev/zero >"$WORK/probe"
fallocate --punch-hole --keep-size --offset 0 --length 4096 "$WORK/probe" 2>/dev/null ||
  skip "the file system of $WORK punches no holes"
SHIM=$WORK/kill_point.so
gcc -O2 -shared -fPIC -o "$SHIM" "$HERE/kill_point_shim.c" -ldl || fail "the kill-point shim did not build"
READER=$HERE/catalog_reader.py
# The shim comes first in the list, ahead of the sanitizer's own library.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0"

# The leftovers: name|answers after the menu digit's line. Each names its
# own star and prefixes, so no two systems share a name.
leftovers() {
  cat <<'ROWS'
mode 1, asteroids last|1home\nSolA\nPa\n2\n1000\n5000\n2\n1\n5\n5\n0.2\n10\nRa\n3\n1\n2\n1\n2\n0\n0\n
mode 1, moons last|1home\nSolB\nPb\n2\n1000\n5000\n2\n1\n5\n5\n0.2\n10\nRb\n0\n1\n2\n1\n2\n0\n0\n
mode 1, no records|1home\nSolC\nPc\n0\n1\n2\n0\n0\n1\n1\n0\n0\nRc\n0\n1\n2\n1\n2\n0\n0\n
mode 2, asteroids|2home\nSolD\nRd\n3\n1\n2\n1\n2\n0\n0\n
mode 2, past 32 KiB|2home\nSolE\nRe\n400\n1\n2\n1\n2\n0\n0\n
mode 2, no records|2home\nSolF\nRf\n0\n1\n2\n1\n2\n0\n0\n
mode 3, moons last|3home\nSolG\nPg\n2\n1000\n5000\n3\n1\n5\n5\n0.2\n10\n
mode 3, a planet last|3home\nSolH\nPh\n2\n1000\n5000\n0\n0\n5\n5\n0.2\n10\n
mode 3, past 32 KiB|3home\nSolI\nPi\n40\n1000\n5000\n3\n1\n5\n5\n0.2\n10\n
mode 3, no records|3home\nSolJ\nPj\n0\n1000\n5000\n3\n1\n5\n5\n0.2\n10\n
ROWS
}

cat >"$WORK/keep" <<'SCRIPT'
#!/bin/sh
cp mysys.txt kept.txt && rm mysys.txt
SCRIPT
chmod +x "$WORK/keep"
# alone NAME ANSWERS: in the folder $WORK/alone-NAME, the catalog of the
# system alone (NAME.ssc) and its whole work file (NAME.work).
alone() {
  mkdir "$WORK/alone-$1" && cd "$WORK/alone-$1" || fail "no folder for $1 alone"
  printf '%b' "$2" >answers.txt
  env COMSPEC="$WORK/keep" setsid "$VORNHELM" --seed "$SEED" <answers.txt >out.txt 2>&1 ||
    fail "the run of $1 alone failed: $(cat out.txt)"
  cp home.ssc "$WORK/$1.ssc" && cp kept.txt "$WORK/$1.work" && cp answers.txt "$WORK/$1.answers"
  cd "$WORK" || fail "no work folder"
}
alone Alpha '2home\nAlpha\nAl\n5\n1\n2\n1\n2\n0\n0\n'
alone Gamma '2home\nGamma\nGa\n4\n1\n2\n1\n2\n0\n0\n'

# killed KEY BYTES: runs the leftover KEY in a fresh folder, killed once
# its work file holds BYTES bytes; leaves that work file as $WORK/KEY.left.
killed() {
  cd "$WORK" && rm -rf killed && mkdir killed && cd killed || fail "no folder for the killed run"
  # As an older Vornhelm's, it punches no holes in its work file: one that
  # does, once its text is all in the catalog, may be quick enough to punch
  # the lot before the kill lands, and it is its journal that puts it back.
  (
    env -u COMSPEC VORNHELM_PUNCH_STEP=0 KILL_POINT_FILE=mysys.txt KILL_POINT_BYTES="$2" LD_PRELOAD="$SHIM" \
      setsid "$VORNHELM" --seed "$SEED" <"$WORK/$1.answers" >out.txt 2>err.txt
    exit $?
  ) 2>/dev/null
  expect_eq 137 "$?" "status of the run of $1 killed at byte $2"
  expect_eq "$2" "$(size_of mysys.txt)" "bytes of the work file of $1 killed at byte $2"
  cp mysys.txt "$WORK/$1.left"
  cd "$WORK" || fail "no work folder"
}

# next_run KEY: the run after, in a folder holding the old catalog (Alpha)
# and the leftover; sets STATUS.
next_run() {
  cd "$WORK" && rm -rf next && mkdir next && cd next || fail "no folder for the next run"
  cp "$WORK/Alpha.ssc" home.ssc && cp "$WORK/$1.left" mysys.txt
  env -u COMSPEC setsid "$VORNHELM" --seed "$SEED" <"$WORK/Gamma.answers" >out.txt 2>err.txt
  STATUS=$?
}

# expect_outcome WHAT COPIED KEY: the catalog loads clean and holds Alpha,
# the leftover's system when COPIED is yes, and Gamma; no work file stays.
# COPIED is yes, no (the leftover is cut short) or holed.
expect_outcome() {
  local what=$1 copied=$2 key=$3 expected=("$WORK/Alpha.ssc")
  expect_eq 0 "$STATUS" "status of the run after $what ($(cat out.txt err.txt))"
  python3 "$READER" --quiet home.ssc >reader.txt || fail "$what: the reader rejects the catalog: $(cat reader.txt)"
  [ "$copied" != yes ] || expected+=("$WORK/$key.ssc")
  expected+=("$WORK/Gamma.ssc")
  cat "${expected[@]}" | cmp -s - home.ssc ||
    fail "$what: the catalog is not $(basename -a "${expected[@]}" | paste -sd+) ($(size_of home.ssc) bytes)"
  if [ "$copied" = yes ]; then
    [ ! -s err.txt ] || fail "$what: the run after said: $(cat err.txt)"
  elif [ "$copied" = holed ]; then
    grep -qF "mysys.txt has holes ($(size_of "$WORK/$key.left") bytes," err.txt ||
      fail "$what: no line says the holed leftover was not copied: $(cat err.txt)"
  else
    grep -qF "mysys.txt ends in a system cut short ($(size_of "$WORK/$key.left") bytes," err.txt ||
      fail "$what: no line says the leftover was not copied: $(cat err.txt)"
  fi
  [ ! -e mysys.txt ] || fail "$what: the work file stayed"
}

printf '%-24s %8s  %-24s %s\n' leftover bytes "killed at" "the run after"
rows=0
kills=0
while IFS='|' read -r what answers; do
  key=L$((++rows))
  alone "$key" "$answers"
  total=$(size_of "$WORK/$key.work")
  points=(end "one byte short" halfway)
  ((total < 3 * 4096)) || points+=("end, a page holed")
  for point in "${points[@]}"; do
    case $point in
      end) bytes=$total copied=yes ;;
      "one byte short") bytes=$((total - 1)) copied=no ;;
      halfway) bytes=$((total / 2)) copied=no ;;
      "end, a page holed") bytes=$total copied=holed ;;
    esac
    killed "$key" "$bytes"
    [[ $point != end* ]] || cmp -s "$WORK/$key.left" "$WORK/$key.work" ||
      fail "$what: killed at its end, the work file is not the whole one"
    if [ "$copied" = holed ]; then
      fallocate --punch-hole --keep-size --offset 4096 --length 4096 "$WORK/$key.left" ||
        fail "$what: no hole could be punched in the leftover"
    fi
    next_run "$key"
    expect_outcome "$what, killed at $point" "$copied" "$key"
    ((++kills))
    outcome="copied it"
    [ "$copied" = yes ] || outcome="passed over it"
    printf '%-24s %8s  %-24s %s\n' "$what" "$total" "$point ($bytes)" "$outcome, catalog whole"
  done
done < <(leftovers)
echo "$rows leftovers, $kills kills, every catalog whole"
pass
