#!/usr/bin/env bash
# Runs a script can replay and follow: the credit line of a clock-seeded run
# names its seed, and --seed with that seed makes the same catalog again;
# --report tells on standard error what the catalog got, and a run without
# it writes nothing there; a seed that is not one is refused before the run.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"
need setsid

# One planet with two to three moons, then two asteroids.
answers_one() {
  printf '1%s\nSol\nTerra\n1\n1000\n5000\n3\n2\n5\n5\n0.2\n10\nRock\n2\n1\n50\n2\n3.5\n0.3\n20\n' "$1"
}

# --- The clock's seed, named and replayed --------------------------------
mkdir clock replay
(cd clock && answers_one home | setsid -w "$VORNHELM" >out.txt 2>err.txt) ||
  fail "the clock-seeded run failed: $(cat clock/out.txt clock/err.txt)"
credit=$(sed -n 3p clock/home.ssc | tr -d '\r')
credit_form='^# This was created by VornhelmVer1\.2 from seed ([0-9]+) \+ its answers \(--answers-of\) +#$'
[[ $credit =~ $credit_form ]] || fail "the credit line names no seed: '$credit'"
seed=${BASH_REMATCH[1]}
expect_eq 84 "${#credit}" "length of the credit line"
((seed <= 65535)) || fail "seed $seed is beyond a seed word"
(cd replay && answers_one home | setsid -w "$VORNHELM" --seed "$seed" >out.txt 2>err.txt) ||
  fail "the --seed run failed"
cmp -s clock/home.ssc replay/home.ssc || fail "--seed $seed did not make the clock's catalog again"
[ ! -s clock/err.txt ] && [ ! -s replay/err.txt ] || fail "a run without --report wrote on standard error"

# --- --report against the file -------------------------------------------
mkdir report
printf 'old line\r\n' >report/home.ssc
(cd report && answers_one home | setsid -w "$VORNHELM" --report --seed=777 >out.txt 2>err.txt) ||
  fail "the --report run failed: $(cat report/out.txt)"
expect_eq 1 "$(wc -l <report/err.txt)" "lines --report wrote"
line=$(cat report/err.txt)
report_form='^vornhelm: (.+): ([0-9]+) bod(y|ies) \(([0-9]+) planets?, ([0-9]+) moons?, ([0-9]+) asteroids?\), grew by ([0-9]+) bytes?, seed ([0-9]+)$'
[[ $line =~ $report_form ]] || fail "--report wrote '$line'"
expect_eq "$(cd report && pwd -P)/home.ssc" "${BASH_REMATCH[1]}" "the catalog --report names"
planets=$(grep -c '^# PLANETS #' report/home.ssc)
moons=$(grep -c '^# MOONS #' report/home.ssc)
asteroids=$(grep -c '^# ASTROIDS #' report/home.ssc)
expect_eq "$planets" "${BASH_REMATCH[4]}" "planets --report counts"
expect_eq "$moons" "${BASH_REMATCH[5]}" "moons --report counts"
expect_eq "$asteroids" "${BASH_REMATCH[6]}" "asteroids --report counts"
expect_eq $((planets + moons + asteroids)) "${BASH_REMATCH[2]}" "bodies --report counts"
expect_eq $(($(stat -c %s report/home.ssc) - 10)) "${BASH_REMATCH[7]}" "the growth --report gives"
expect_eq 777 "${BASH_REMATCH[8]}" "the seed --report gives"
[ ! -s report/out.txt ] || fail "--report wrote on standard output: $(cat report/out.txt)"

# --- Seeds that are not one ----------------------------------------------
for bad in abc -1 1.5 0x10 65536 ""; do
  mkdir -p refused && rm -f refused/*
  (cd refused && answers_one home | setsid -w "$VORNHELM" --seed "$bad" >out.txt 2>err.txt)
  expect_eq 2 "$?" "status for --seed '$bad'"
  grep -q -- '--seed' refused/err.txt && grep -q '^usage: vornhelm' refused/err.txt ||
    fail "the refusal of '$bad' says: $(cat refused/err.txt)"
  [ ! -s refused/out.txt ] && [ ! -e refused/home.ssc ] && [ ! -e refused/mysys.txt ] ||
    fail "a refused --seed '$bad' still ran"
done
pass
