#!/usr/bin/env bash
# Whole runs of the optimised binary against the serial floor of the file
# writes they cannot avoid: wall time and its ratio to the floor, CPU time
# and peak memory.
#
#   bench/generation_throughput.sh [--dir DIR] [--repetitions N]
#                                  [--counts N[,N...]] [--terminal] [BINARY]
#
# BINARY defaults to build/vornhelm (cmake --workflow --preset default).
# Measured: mode 2 with 1,000,000 and 10,000,000 asteroids (--counts), then
# mode 3 with 10,000 planets of 10 moons, each N times (default 3). A run
# goes in a fresh folder under DIR (default $TMPDIR, else /tmp) with its
# answers from a file, and its floor follows in the same folder: dd writing
# as many bytes as the catalog holds in 512-byte blocks (the work file's
# writes), then dd copying that file in 512-byte blocks (reading the work
# file back and writing the catalog), the one right after the other as a
# run's two phases are. Runs and floors alternate, so that the machine's
# noise falls on both alike, and each run is set against the floor right
# after it: the report gives the median and the minimum of those ratios.
# The folder's file system is synced before the run and before the floor,
# so that neither pays for the writeback of the one before.
#
# With --terminal each run's output goes to a pseudo-terminal (script(1),
# TERM=xterm) as at a user's terminal: it draws its screens and, once
# writing takes a second, the progress line; its answers still come from
# the file. Set against a run without, this is what the progress line costs.
#
# CPU time is the run's user plus system time and peak memory its largest
# resident set, both from GNU time (/usr/bin/time, Debian package `time`).
# The load average is printed with every run. 10,000,000 asteroids take
# some 11 GB in DIR (12 GB free are asked for, to be safe): a measurement
# without the room is skipped with a message, and the script then ends with
# status 3.
#
# Targets, for the asteroid runs on a disk: the median ratio at most 0.90
# and peak memory at most 8 MiB. CPU time is for comparing builds: at most
# 1.2 times that of a single-threaded build.
set -euo pipefail

base_dir=${TMPDIR:-/tmp}
repetitions=3
counts=1000000,10000000
terminal=false
binary=
while (($#)); do
  case $1 in
    --dir) base_dir=$2; shift ;;
    --repetitions) repetitions=$2; shift ;;
    --counts) counts=$2; shift ;;
    --terminal) terminal=true ;;
    -h | --help) sed -n '2,37p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "unknown option $1 (see --help)" >&2; exit 2 ;;
    *) binary=$1 ;;
  esac
  shift
done
root=$(cd "$(dirname "$0")/.." && pwd)
binary=${binary:-$root/build/vornhelm}
[ -x "$binary" ] || { echo "no binary at $binary: run cmake --workflow --preset default" >&2; exit 2; }
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time, package time) is needed for CPU time and memory" >&2; exit 2; }
[ -d "$base_dir" ] || { echo "no folder $base_dir" >&2; exit 2; }
[[ $repetitions =~ ^[1-9][0-9]*$ ]] || { echo "--repetitions wants a whole number above 0" >&2; exit 2; }
[[ $counts =~ ^[1-9][0-9]*(,[1-9][0-9]*)*$ ]] || { echo "--counts wants numbers such as 1000000,10000000" >&2; exit 2; }

# Bytes per record of the work file or the catalog, a little above what the
# records take, so that the space check errs on the safe side. Two such
# files exist at once: the work file and the catalog during a run, the
# catalog and a floor file during the floor.
asteroid_bytes=600
moon_bytes=520

current_dir=
trap '[ -z "$current_dir" ] || rm -rf "$current_dir"' EXIT
skipped=false

now() { date +%s.%N; }
load() { uptime | sed 's/.*load average: *//'; }
free_bytes() { df -P -B1 "$1" | awk 'NR == 2 { print $4 }'; }
gigabytes() { awk -v n="$1" 'BEGIN { printf "%.1f", n / 1e9 }'; }
with_commas() { sed ':a; s/\B[0-9]\{3\}\>/,&/; ta' <<<"$1"; }
# The median and the minimum of the numbers on standard input, one a line.
median_and_minimum() {
  sort -g | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    print m, v[1] }'
}

# step SECONDS_VARIABLE COMMAND...: syncs the folder's file system, then
# times the command.
step() {
  local -n seconds=$1
  shift
  sync -f "$current_dir"
  local start status=0
  start=$(now)
  "$@" || status=$?
  # shellcheck disable=SC2034 # a name reference: the caller's variable
  seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
  return "$status"
}

run_binary() {
  local timed=(/usr/bin/time -f '%U %S %M' -o time.txt "$binary")
  if $terminal; then
    (cd "$current_dir" && env -u COMSPEC TERM=xterm setsid -w \
      script -qec "$(printf '%q ' "${timed[@]}") <answers" /dev/null >out 2>&1)
  else
    (cd "$current_dir" && env -u COMSPEC setsid -w "${timed[@]}" <answers >out 2>&1)
  fi
}

# The floor of a run that writes BYTES: dd writing that many bytes in 512-byte
# blocks (the work file), then dd copying that file in 512-byte blocks
# (reading it back and writing the catalog), one after the other, as the
# run's own steps follow each other: the copy pays for the writeback of the
# write as the run's rewrite pays for that of its work file.
floor() {
  dd if=/dev/zero of="$current_dir/floor-write" bs=512 count="$1" iflag=count_bytes status=none &&
    dd if="$current_dir/floor-write" of="$current_dir/floor-copy" bs=512 status=none
}

# measure NAME RECORDS BYTES_PER_RECORD TARGETED ANSWERS: the repetitions of
# one run and its floor, then their summary. TARGETED says whether the
# targets apply.
measure() {
  local name=$1 records=$2 per_record=$3 targeted=$4 answers=$5
  local need=$((2 * records * per_record))
  echo
  echo "$name"
  echo "  load at the start: $(load)"
  local rep results=
  for ((rep = 1; rep <= repetitions; ++rep)); do
    current_dir=$(mktemp -d "$base_dir/vornhelm-bench.XXXXXX")
    local have
    have=$(free_bytes "$current_dir")
    if ((have < need)); then
      echo "  skipped: it needs about $(gigabytes "$need") GB free in $base_dir, $(gigabytes "$have") GB are free"
      rm -rf "$current_dir"
      current_dir=
      skipped=true
      break
    fi
    ((rep > 1)) || echo "  run       wall s   floor s  ratio    cpu s   user s    sys s  peak MiB  load"
    # The last answer needs its line end too.
    printf '%s\n' "$answers" >"$current_dir/answers"

    local wall status=0
    step wall run_binary || status=$?
    if ((status != 0)); then
      echo "  run $rep failed with status $status:" >&2
      cat "$current_dir/out" >&2
      return 1
    fi
    local catalog bytes user system rss
    catalog=$(ls "$current_dir"/*.ssc)
    bytes=$(stat -c %s "$catalog")
    read -r user system rss <"$current_dir/time.txt"

    # The floor, in the same folder, once the run's files are gone.
    local floor_seconds
    rm -f "$current_dir"/*.ssc
    step floor_seconds floor "$bytes"
    rm -rf "$current_dir"
    current_dir=

    local line
    line=$(awk -v wall="$wall" -v f="$floor_seconds" -v u="$user" \
      -v s="$system" -v rss="$rss" -v bytes="$bytes" 'BEGIN {
        floor = f
        # %.0f for the byte count: some awks print %d no higher than 2^31 - 1.
        printf "%.4f %.3f %.3f %.3f %.3f %.2f %.1f %.0f\n",
          wall / floor, wall, floor, u + s, u, s, rss / 1024, bytes }')
    results+="$line"$'\n'
    read -r ratio wall floor cpu user system mib bytes <<<"$line"
    printf '  %3d  %9.3f %9.3f  %5.2f %8.2f %8.2f %8.2f  %8.1f  %s\n' \
      "$rep" "$wall" "$floor" "$ratio" "$cpu" "$user" "$system" "$mib" "$(load)"
  done

  [ -n "$results" ] || return 0
  local ratio_median ratio_minimum wall_median cpu_median rss_peak bytes
  read -r ratio_median ratio_minimum < <(cut -d' ' -f1 <<<"${results%$'\n'}" | median_and_minimum)
  read -r wall_median _ < <(cut -d' ' -f2 <<<"${results%$'\n'}" | median_and_minimum)
  read -r cpu_median _ < <(cut -d' ' -f4 <<<"${results%$'\n'}" | median_and_minimum)
  rss_peak=$(cut -d' ' -f7 <<<"${results%$'\n'}" | sort -g | tail -n 1)
  bytes=$(head -n 1 <<<"$results" | cut -d' ' -f8)
  awk -v records="$records" -v bytes="$bytes" -v wall="$wall_median" -v cpu="$cpu_median" \
    -v median="$ratio_median" -v minimum="$ratio_minimum" -v rss="$rss_peak" \
    -v targeted="$targeted" -v runs="$(grep -c . <<<"$results")" 'BEGIN {
      verdict = targeted == "yes"
      printf "  catalog        %.1f MB; median run %.0f records/s, %.1f MB/s\n",
        bytes / 1e6, records / wall, bytes / 1e6 / wall
      printf "  run / floor    median %.2f, minimum %.2f over %d runs", median, minimum, runs
      if (verdict) printf " (target: median at most 0.90, %s)", median <= 0.90 ? "met" : "not met"
      printf "\n  cpu time       median %.2f s (user + sys)\n", cpu
      printf "  peak memory    %.1f MiB (largest)", rss
      if (verdict) printf " (target: at most 8 MiB, %s)", rss <= 8 ? "met" : "not met"
      printf "\n"
    }'
}

asteroids() {
  printf '2rocks\nVega\nRock\n%s\n1\n50\n2\n3.5\n0.3\n20' "$1"
}

echo "binary: $binary$($terminal && echo ', its output on a pseudo-terminal')"
echo "folder: $base_dir ($(stat -f -c %T "$base_dir") file system, $(gigabytes "$(free_bytes "$base_dir")") GB free)"
echo "machine: $(nproc) CPUs; $(uptime)"
IFS=, read -r -a asteroid_counts <<<"$counts"
for count in "${asteroid_counts[@]}"; do
  measure "mode 2, $(with_commas "$count") asteroids" "$count" "$asteroid_bytes" yes \
    "$(asteroids "$count")"
done
# 10 to 11 moons per planet always gives 10.
measure "mode 3, 10,000 planets of 10 moons" 110000 "$moon_bytes" no \
  $'3moons\nVega\nPlanet\n10000\n1000\n5000\n11\n10\n5\n5\n0.2\n10'
echo
echo "load at the end: $(load)"
if $skipped; then
  echo "not every measurement was made: see the skipped lines above" >&2
  exit 3
fi
