#!/usr/bin/env bash
# What --textures costs a run: whole runs of the optimised binary that paint
# all 30 textures (every planet number, the moon, the asteroid) beside the
# same runs without --textures, interleaved, on the CPUs given.
#
#   bench/texture_cost.sh [--dir DIR] [--repetitions N] [--cpus LIST] [BINARY]
#
# BINARY defaults to build/vornhelm (cmake --workflow --preset default).
# The run: the first mode, 120 planets of one moon each and 10 asteroids,
# seed 1, whose planets draw every number from 1 to 28; each run in a fresh
# folder under DIR (default $TMPDIR, else /tmp). --cpus (default 0-3, four
# cores) goes to taskset. The report gives the median wall time of each
# kind, their difference (the painting), the CPU time the painting adds
# (on a loaded machine the wall time grows with the load; the CPU time over
# four is the wall time four idle cores would take), and the peak resident
# memory of each, whose difference is what the painting adds to the run's.
# The times and peak memory come from GNU time (/usr/bin/time, Debian
# package time).
#
# Targets: the painting at most 2 s wall on four cores and at most 64 MiB
# peak memory beyond the run's.
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"

base_dir=${TMPDIR:-/tmp}
repetitions=5
cpus=0-3
read_options --dir=base_dir --repetitions=repetitions --cpus=cpus -- "$@"
binary=$(the_program) || exit 2
[ -x /usr/bin/time ] || { echo "bench/texture_cost.sh: GNU time (/usr/bin/time) is missing" >&2; exit 2; }
command -v taskset >/dev/null || { echo "bench/texture_cost.sh: taskset is missing" >&2; exit 2; }

scratch=$(mktemp -d "$base_dir/texture-cost.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
answers='1all\nVega\nPlanet\n120\n2000\n70000\n1\n1\n1\n1\n0.2\n8\nRock\n10\n1\n40\n2\n3.5\n0.2\n10\n'

# one KIND N [OPTION]: a run in a fresh folder; appends "wall_seconds
# peak_kib cpu_seconds" to $scratch/KIND.
one() {
  local folder=$scratch/$1-$2
  mkdir "$folder"
  sync -f "$folder"
  (cd "$folder" && printf "$answers" |
    /usr/bin/time -f '%e %M %U %S' -o "$folder/time" taskset -c "$cpus" "$binary" --seed 1 "${@:3}" \
      >/dev/null)
  awk '{ print $1, $2, $3 + $4 }' "$folder/time" >>"$scratch/$1"
  if [ $# -gt 2 ]; then
    local painted
    painted=$(find "$folder/textures/medres" -type f | wc -l)
    [ "$painted" -eq 30 ] || { echo "bench/texture_cost.sh: $painted textures painted, not 30" >&2; exit 1; }
  fi
  rm -rf "$folder"
}

echo "binary $binary, CPUs $cpus, $repetitions repetitions, load $(load)"
for n in $(seq 1 "$repetitions"); do
  one plain "$n"
  one painted "$n" --textures
done
plain_wall=$(awk '{ print $1 }' "$scratch/plain" | median)
painted_wall=$(awk '{ print $1 }' "$scratch/painted" | median)
plain_peak=$(awk '{ print $2 }' "$scratch/plain" | median)
painted_peak=$(awk '{ print $2 }' "$scratch/painted" | median)
plain_cpu=$(awk '{ print $3 }' "$scratch/plain" | median)
painted_cpu=$(awk '{ print $3 }' "$scratch/painted" | median)
printf 'without --textures: median wall %.2f s, CPU %.2f s, peak memory %d KiB\n' \
  "$plain_wall" "$plain_cpu" "$plain_peak"
printf 'with --textures:    median wall %.2f s, CPU %.2f s, peak memory %d KiB\n' \
  "$painted_wall" "$painted_cpu" "$painted_peak"
printf 'painting 30 textures: %.2f s wall, %.2f s CPU (%.2f s on each of 4 cores), %.1f MiB peak memory beyond the run'"'"'s\n' \
  "$(awk -v a="$painted_wall" -v b="$plain_wall" 'BEGIN { print a - b }')" \
  "$(awk -v a="$painted_cpu" -v b="$plain_cpu" 'BEGIN { print a - b }')" \
  "$(awk -v a="$painted_cpu" -v b="$plain_cpu" 'BEGIN { print (a - b) / 4 }')" \
  "$(awk -v a="$painted_peak" -v b="$plain_peak" 'BEGIN { print (a - b) / 1024 }')"
echo "load afterwards $(load)"
