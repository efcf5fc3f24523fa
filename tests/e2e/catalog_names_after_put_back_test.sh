#!/usr/bin/env bash
# The names a catalog already defines are looked for in the catalog as it
# is once what a killed run left is put back, up to where this run
# appends: not in the killed run's torn bytes, nor in what this run writes.
# A run of Rec killed halfway through its catalog, then the same run again:
# no warning that the catalog already defines Rec's names, and the catalog
# is the old one and Rec once. Then, for the warning still given when it is
# due, Rec a third time.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"
need gcc
SHIM=$WORK/kill_point.so
gcc -O2 -shared -fPIC -o "$SHIM" "$HERE/kill_point_shim.c" -ldl || fail "the kill-point shim did not build"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0"

# Mode 3, the catalog home, two planets named Rec 1 and Rec 2.
rec() { printf '3home\nSol\nRec\n2\n1000\n2000\n0\n0\n1\n1\n0\n0\n'; }
rec_run() {
  rec | env -u COMSPEC "$@" "$VORNHELM" --seed "$SEED" >out.txt 2>err.txt
  STATUS=$?
}

run_mode 2 home -u COMSPEC
expect_eq 0 "$STATUS" "the status of the first run"
cp home.ssc old.ssc
rec_run
cp home.ssc rec-alone.ssc
cp old.ssc home.ssc
cat old.ssc >expected.ssc
tail -c +$(($(stat -c %s old.ssc) + 1)) rec-alone.ssc >rec.ssc
cat rec.ssc >>expected.ssc
# Killed once most of Rec's bytes are in the catalog, its names among them.
( rec_run LD_PRELOAD="$SHIM" KILL_POINT_FILE=home.ssc KILL_POINT_BYTES=$(($(stat -c %s rec.ssc) - 10)); exit 0 ) 2>/dev/null
[ -e home.ssc-journal ] || fail "the killed run left no journal"
grep -q '"Rec 2"' home.ssc || fail "the killed run's bytes do not hold Rec's names"
rec_run
expect_eq 0 "$STATUS" "the status of the run after the killed one"
grep -q "already defines" err.txt && fail "the run after the killed one warned of names it wrote itself: $(cat err.txt)"
grep -q "^vornhelm: undid a run that was killed" err.txt || fail "the run did not say what it undid: $(cat err.txt)"
cmp -s home.ssc expected.ssc || fail "the catalog is not the old one and Rec once"
rec_run
grep -q 'already defines 2 names from "Rec 1" to "Rec 2"' err.txt || fail "the third run of Rec was not warned: $(cat err.txt)"
pass
