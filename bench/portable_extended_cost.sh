#!/usr/bin/env bash
# What the portable extended arithmetic costs a whole run: the CPU time
# (user + system) of the same runs from a build that evaluates the formulas
# on the x87 and from one that evaluates them in integers, interleaved, and
# the ratio of their medians. The two must also write the same catalog.
#
#   bench/portable_extended_cost.sh [--repetitions N] [HARDWARE PORTABLE]
#
# HARDWARE defaults to build/vornhelm (cmake --workflow --preset default),
# PORTABLE to build-portable/vornhelm (cmake --preset portable, then
# cmake --build build-portable). Measured: mode 2 with 1,000,000 asteroids
# and mode 3 with 10,000 planets of 10 moons, each N times (default 5), in
# a fresh folder under $TMPDIR (else /tmp). Target: the portable build's
# median at most 1.5 times the hardware build's, for each.
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"

repetitions=5
read_options --repetitions=repetitions -- "$@"
((${#operands[@]} <= 2)) || { echo "HARDWARE and PORTABLE at most (see --help)" >&2; exit 2; }
hardware=$(program_at "${operands[0]:-$root/build/vornhelm}") || exit 2
portable=$(program_at "${operands[1]:-$root/build-portable/vornhelm}") || exit 2
[ -x /usr/bin/time ] || { echo "GNU time is needed: apt-get install time" >&2; exit 2; }

folder=$(mktemp -d "${TMPDIR:-/tmp}/vornhelm-portable-cost.XXXXXX")
trap 'rm -rf "$folder"' EXIT

# cpu_of BINARY ANSWERS CATALOG: runs one system in an empty folder and
# prints its CPU seconds; the catalog is kept as CATALOG.
cpu_of() {
  local run=$folder/run
  rm -rf "$run" && mkdir "$run"
  printf '%s\n' "$2" >"$run/answers"
  (cd "$run" && env -u COMSPEC /usr/bin/time -f '%U %S' -o "$run/time" \
    "$1" --seed 22756 <answers >/dev/null 2>&1)
  mv "$run"/*.ssc "$3"
  awk '{ print $1 + $2 }' "$run/time"
}

measure() {
  local name=$1 answers=$2 i
  : >"$folder/hardware.times"
  : >"$folder/portable.times"
  for ((i = 0; i < repetitions; i++)); do
    cpu_of "$hardware" "$answers" "$folder/hardware.ssc" >>"$folder/hardware.times"
    cpu_of "$portable" "$answers" "$folder/portable.ssc" >>"$folder/portable.times"
    cmp -s "$folder/hardware.ssc" "$folder/portable.ssc" ||
      { echo "$name: the two builds wrote different catalogs" >&2; exit 1; }
  done
  local h p
  h=$(median <"$folder/hardware.times")
  p=$(median <"$folder/portable.times")
  awk -v name="$name" -v h="$h" -v p="$p" -v n="$repetitions" 'BEGIN {
    ratio = p / h
    printf "%s (%d runs each, same catalog)\n", name, n
    printf "    cpu time   hardware %.3f s, portable %.3f s (medians, user + sys)\n", h, p
    printf "    ratio      %.2f (target: at most 1.50, %s)\n", ratio, ratio <= 1.5 ? "met" : "not met"
  }'
}

echo "hardware: $hardware"
echo "portable: $portable"
echo "machine: $(nproc) CPUs; $(uptime)"
measure "mode 2, 1,000,000 asteroids" $'2rocks\nVega\nRock\n1000000\n1\n50\n2\n3.5\n0.3\n20'
# 10 to 11 moons per planet always gives 10.
measure "mode 3, 10,000 planets of 10 moons" \
  $'3moons\nVega\nPlanet\n10000\n1000\n5000\n11\n10\n5\n5\n0.2\n10'
echo "load at the end: $(load)"
