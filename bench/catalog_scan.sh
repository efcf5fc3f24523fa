#!/usr/bin/env bash
# What reading an existing catalog's names costs a run: a small run (mode 2,
# 10 asteroids) appended to a large catalog, against the same run appended
# to a catalog of one system. The run reads the large catalog's
# definitions on a thread beside its writing, to warn of names it would
# define again; what that adds to the small run's wall time is the scan's
# cost.
#
#   bench/catalog_scan.sh [--dir DIR] [--gigabytes N] [--repetitions N] [BINARY]
#
# BINARY defaults to build/vornhelm (cmake --workflow --preset default).
# The large catalog, DIR/catalog-scan/huge.ssc (default DIR $TMPDIR, else
# /tmp), is made once by runs of 3,300,000 asteroids around the small run's
# star, each with a prefix of its own, until it holds N gigabytes (default
# 5); it is kept for the next measurement. Making it needs about twice its
# size free for a moment. The small runs alternate between the two catalogs,
# N times each (default 7), with the large one in the page cache (read
# through once before); the report gives the median and the minimum wall
# time of each and the median difference per gigabyte scanned.
#
# Target: at most about one second per gigabyte of catalog.
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"

base_dir=${TMPDIR:-/tmp}
gigabytes=5
repetitions=7
read_options --dir=base_dir --gigabytes=gigabytes --repetitions=repetitions -- "$@"
binary=$(the_program) || exit 2

folder=$base_dir/catalog-scan
mkdir -p "$folder/small"
cd "$folder"
wanted=$((gigabytes * 1000000000))
size() { stat -c %s "$1" 2>/dev/null || echo 0; }
prefix=1
while (($(size huge.ssc) < wanted)); do
  echo "making huge.ssc: $(size huge.ssc) of $wanted bytes"
  printf '2huge\nVega\nBig%s\n3300000\n1\n50\n2\n3.5\n0.3\n20\n' "$prefix" |
    "$binary" --seed "$prefix" >/dev/null
  prefix=$((prefix + 1))
done
base=$(size huge.ssc)
cat huge.ssc >/dev/null

# time_run FOLDER CATALOG: the wall time in seconds of the small run
# appending to CATALOG (a copy of it, so every run finds the same bytes).
time_run() {
  local start end
  start=$(now)
  printf '2%s\nVega\nRock\n10\n1\n50\n2\n3.5\n0.3\n20\n' "$2" | (cd "$1" && "$binary" --seed 1 >/dev/null)
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}
minimum() { sort -n | head -1; }

: >large.times
: >small.times
for _ in $(seq "$repetitions"); do
  # The large catalog back to its bytes: the run appended to it.
  truncate -s "$base" huge.ssc
  time_run . huge >>large.times
  rm -f small/one.ssc
  printf '2one\nVega\nPebble\n1\n1\n50\n2\n3.5\n0.3\n20\n' | (cd small && "$binary" --seed 2 >/dev/null)
  time_run small one >>small.times
done
truncate -s "$base" huge.ssc
large=$(median <large.times)
small=$(median <small.times)
echo "catalog of $(size huge.ssc) bytes: median $large s, minimum $(minimum <large.times) s"
echo "catalog of one system: median $small s, minimum $(minimum <small.times) s"
awk -v l="$large" -v s="$small" -v b="$base" \
  'BEGIN { printf "the scan adds %.3f s, %.3f s per GB\n", l - s, (l - s) * 1e9 / b }'
