#!/usr/bin/env bash
# Throughput and memory of whole runs of the optimised binary, against the
# cost of the file writes it cannot avoid.
#
#   bench/generation_throughput.sh [--memory-check] [--dir DIR] [BINARY]
#
# BINARY defaults to build/vornhelm (cmake --workflow --preset default).
# Two runs, each in a fresh temporary folder with its answers from a file:
# mode 2 with 1,000,000 asteroids, and mode 3 with 10,000 planets of 10
# moons each. For each it prints the wall time, records per second, catalog
# megabytes (10^6 bytes) per second, the peak resident memory and the ratio
# of the wall time to an I/O floor measured right after it in the same
# folder: dd writing as many bytes as the catalog holds in 512-byte blocks
# (the work file's writes) plus dd copying the catalog in 512-byte blocks
# (reading the work file back and writing the catalog).
#
# --memory-check adds the asteroid run at ten times the count: its peak
# memory should equal the first run's, since generation streams.
# Targets: the 1,000,000-asteroid run within 1.5 times its floor and under
# 16 MiB peak resident memory.
set -euo pipefail

memory_check=false
base_dir=${TMPDIR:-/tmp}
binary=
while (($#)); do
  case $1 in
    --memory-check) memory_check=true ;;
    --dir) base_dir=$2; shift ;;
    -h | --help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) binary=$1 ;;
  esac
  shift
done
root=$(cd "$(dirname "$0")/.." && pwd)
binary=${binary:-$root/build/vornhelm}
[ -x "$binary" ] || { echo "no binary at $binary: run cmake --workflow --preset default" >&2; exit 2; }
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
[ -x /usr/bin/time ] || { echo "/usr/bin/time (GNU time) is needed for the peak memory" >&2; exit 2; }

# Catalog bytes per record, a little above what the records take, so that
# the space check errs on the safe side. Work file and catalog exist at once,
# and so do the catalog and the second floor file.
asteroid_bytes=600
moon_bytes=520

current_dir=
trap '[ -z "$current_dir" ] || rm -rf "$current_dir"' EXIT

now() { date +%s.%N; }

free_bytes() { df -P -B1 "$1" | awk 'NR == 2 { print $4 }'; }

check_space() {
  local dir=$1 need=$2 have
  have=$(free_bytes "$dir")
  if ((have < need)); then
    printf 'not enough free space in %s: this run needs about %.1f GB, %.1f GB are free\n' \
      "$dir" "$(awk -v n="$need" 'BEGIN { print n / 1e9 }')" \
      "$(awk -v n="$have" 'BEGIN { print n / 1e9 }')" >&2
    return 1
  fi
}

# measure NAME RECORDS EST_BYTES ANSWERS
measure() {
  local name=$1 records=$2 estimate=$3 answers=$4
  local dir
  dir=$(mktemp -d "$base_dir/vornhelm-bench.XXXXXX")
  current_dir=$dir
  if ! check_space "$dir" $((2 * estimate)); then
    echo "$name: skipped"
    rm -rf "$dir"
    return 0
  fi
  # The last answer needs its line end too.
  printf '%s\n' "$answers" >"$dir/answers"

  local start end status=0
  start=$(now)
  (cd "$dir" && env -u COMSPEC setsid -w /usr/bin/time -v -o "$dir/time.txt" "$binary" \
    <"$dir/answers" >"$dir/out" 2>&1) || status=$?
  end=$(now)
  if ((status != 0)); then
    echo "$name: the run failed with status $status:" >&2
    cat "$dir/out" >&2
    rm -rf "$dir"
    return 1
  fi
  local catalog
  catalog=$(ls "$dir"/*.ssc)
  local bytes rss
  bytes=$(stat -c %s "$catalog")
  rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$dir/time.txt")

  # The floor: the same bytes written in 512-byte blocks, then the catalog
  # copied in 512-byte blocks; each floor file is deleted before the next step.
  local floor_start floor_end
  floor_start=$(now)
  dd if=/dev/zero of="$dir/floor-write" bs=512 count="$bytes" iflag=count_bytes status=none
  floor_end=$(now)
  rm -f "$dir/floor-write"
  local copy_start copy_end
  copy_start=$(now)
  dd if="$catalog" of="$dir/floor-copy" bs=512 status=none
  copy_end=$(now)
  rm -f "$dir/floor-copy"

  awk -v name="$name" -v records="$records" -v bytes="$bytes" -v rss="$rss" \
    -v wall="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" \
    -v floor="$(awk -v a="$floor_start" -v b="$floor_end" -v c="$copy_start" -v d="$copy_end" \
      'BEGIN { print (b - a) + (d - c) }')" 'BEGIN {
      printf "%s\n", name
      printf "  wall time      %8.3f s\n", wall
      printf "  records        %8d (%.0f records/s)\n", records, records / wall
      printf "  catalog        %8.1f MB (%.1f MB/s)\n", bytes / 1e6, bytes / 1e6 / wall
      printf "  peak memory    %8.1f MiB\n", rss / 1024
      printf "  I/O floor      %8.3f s (run / floor = %.2f)\n", floor, wall / floor
    }'
  rm -rf "$dir"
}

asteroids() {
  local count=$1
  printf '2rocks\nVega\nRock\n%s\n1\n50\n2\n3.5\n0.3\n20' "$count"
}

echo "binary: $binary"
measure "mode 2, 1,000,000 asteroids" 1000000 $((1000000 * asteroid_bytes)) "$(asteroids 1000000)"
# 10 to 11 moons per planet always gives 10.
measure "mode 3, 10,000 planets of 10 moons" 110000 $((110000 * moon_bytes)) \
  $'3moons\nVega\nPlanet\n10000\n1000\n5000\n11\n10\n5\n5\n0.2\n10'
if $memory_check; then
  measure "mode 2, 10,000,000 asteroids (memory check)" 10000000 \
    $((10000000 * asteroid_bytes)) "$(asteroids 10000000)"
fi
