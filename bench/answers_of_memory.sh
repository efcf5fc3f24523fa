#!/usr/bin/env bash
# What --answers-of holds in memory, whatever the catalog holds: the peak
# resident memory and the wall time of --answers-of on
#   - a catalog of one system (mode 2, no records), the baseline;
#   - the same with one answer line of N GiB (default 1), which is refused;
#   - a catalog of M systems (default 100,000), each with its answers,
#     read for its last system and for its first.
#
#   bench/answers_of_memory.sh [--dir DIR] [--gibibytes N] [--systems M] [BINARY]
#
# BINARY defaults to build/vornhelm (cmake --workflow --preset default).
# The catalogs are made in DIR/answers-of-memory (default DIR $TMPDIR, else
# /tmp), which needs about N GiB and M times 700 bytes free, and removed at
# the end. Peak memory comes from GNU time (/usr/bin/time, Debian package
# time).
#
# Target: at most 8 MiB peak for each, flat in N and M.
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"

base_dir=${TMPDIR:-/tmp}
gibibytes=1
systems=100000
read_options --dir=base_dir --gibibytes=gibibytes --systems=systems -- "$@"
binary=$(the_program) || exit 2
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time, package time) is needed" >&2; exit 2; }

folder=$base_dir/answers-of-memory
rm -rf "$folder" && mkdir -p "$folder"
trap 'rm -rf "$folder"' EXIT
cd "$folder"

# One system of no records, as a run makes it.
printf '2one\nVega\nRock\n0\n1\n50\n2\n3.5\n0.3\n20\n' | "$binary" --seed 7 >/dev/null 2>&1
# Its third answer ("Rock") as one line of N GiB.
{
  LC_ALL=C sed -n '1,/^#: Vega\r$/p' one.ssc
  printf '#: ' && head -c $((gibibytes << 30)) /dev/zero | tr '\0' x && printf '\r\n'
  LC_ALL=C sed '1,/^#: Rock\r$/d' one.ssc
} >long.ssc
# M systems: the one system again and again.
for ((k = 0; k < 1000; ++k)); do cat one.ssc; done >thousand.ssc
for ((k = 0; k < systems / 1000; ++k)); do cat thousand.ssc; done >many.ssc
rm thousand.ssc

# measure WHAT ARGUMENTS...: one --answers-of, its status, wall time, peak
# memory and what it said.
measure() {
  local what=$1 start wall status=0
  shift
  start=$(now)
  /usr/bin/time -f '%M' -o time.txt "$binary" --answers-of "$@" >out.txt 2>err.txt || status=$?
  wall=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')
  local said
  said=$(head -c 100 err.txt | tr -d '\n')
  [ -n "$said" ] || said="$(wc -l <out.txt) lines of answers"
  printf '%-34s %6s %8s %9.1f  %s\n' "$what" "$status" "$wall" "$(tail -n 1 time.txt | awk '{ print $1 / 1024 }')" "$said"
}

echo "binary: $binary"
echo "machine: $(nproc) CPUs; load $(load)"
printf '%-34s %6s %8s %9s  %s\n' catalog status "wall s" "peak MiB" "said"
measure "one system ($(with_commas "$(stat -c %s one.ssc)") bytes)" one.ssc
measure "an answer line of $gibibytes GiB" long.ssc
measure "$(with_commas "$systems") systems, the last" many.ssc
measure "$(with_commas "$systems") systems, the first" many.ssc --system 1
