#!/usr/bin/env bash
# What --plot costs a run: whole runs of the optimised binary with and
# without a picture, one after the other, and the picture's size; then how
# long a real browser takes to draw the largest picture.
#
#   bench/plot_cost.sh [--dir DIR] [--repetitions N] [--counts N[,N...]]
#                      [--no-browser] [BINARY]
#
# BINARY defaults to build/vornhelm (cmake --workflow --preset default).
# Measured: mode 2 with 1,000,000 and 10,000,000 asteroids (--counts), the
# answers of bench/generation_throughput.sh and seed 22756, each N times
# (default 5) with and without --plot, interleaved (a run without, a run with, and again), so
# that the machine's noise falls on both alike; every run goes in a fresh
# folder under DIR (default $TMPDIR, else /tmp), its file system synced
# first. The report gives for each count the median wall time of each kind,
# their ratio and the median of the pairwise ratios, the CPU time, the peak
# resident memory of the runs with a picture, and the picture's bytes.
#
# Then, unless --no-browser, headless Chromium (on PATH, as in the tests)
# draws the picture of the largest count to PNG, as many times, against a
# picture of one planet: the difference of the median times is the drawing.
#
# CPU time and peak memory come from GNU time (/usr/bin/time, Debian
# package time). 10,000,000 asteroids take some 11 GB in DIR: a count
# without the room is skipped with a message, and the script ends with
# status 3.
#
# Targets: the runs with a picture at most 5 % slower (median ratio at most
# 1.05), at most 16 MiB peak memory, flat in the count; a picture of at most
# 2 MiB; the browser's drawing of the largest under a second.
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"

base_dir=${TMPDIR:-/tmp}
repetitions=5
counts=1000000,10000000
browser=true
read_options --dir=base_dir --repetitions=repetitions --counts=counts --no-browser=browser=false -- "$@"
binary=$(the_program) || exit 2
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time, package time) is needed" >&2; exit 2; }
[ -d "$base_dir" ] || { echo "no folder $base_dir" >&2; exit 2; }
[[ $repetitions =~ ^[1-9][0-9]*$ ]] || { echo "--repetitions wants a whole number above 0" >&2; exit 2; }
[[ $counts =~ ^[1-9][0-9]*(,[1-9][0-9]*)*$ ]] || { echo "--counts wants numbers such as 1000000" >&2; exit 2; }
if $browser && ! command -v chromium >/dev/null; then
  echo "chromium is not installed (Debian package chromium); use --no-browser" >&2
  exit 2
fi

# Bytes a run needs per asteroid: the work file and the catalog at once.
per_asteroid=1200
current_dir=
trap '[ -z "$current_dir" ] || rm -rf "$current_dir"' EXIT
skipped=false
largest=$base_dir/vornhelm-plot-largest.svg
rm -f "$largest"


# run COUNT PLOT: one run in a fresh folder; prints "wall cpu peak_kib
# picture_bytes".
run() {
  local count=$1 plot=$2 args=() start wall
  current_dir=$(mktemp -d "$base_dir/vornhelm-plot.XXXXXX")
  printf '2rocks\nVega\nRock\n%s\n1\n50\n2\n3.5\n0.3\n20\n' "$count" >"$current_dir/answers"
  [ "$plot" = no ] || args=(--plot rocks.svg)
  sync -f "$current_dir"
  start=$(now)
  (cd "$current_dir" && env -u COMSPEC setsid -w /usr/bin/time -f '%U %S %M' -o time.txt \
    "$binary" --seed 22756 "${args[@]}" <answers >out 2>&1) || { cat "$current_dir/out" >&2; return 1; }
  wall=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
  local user system peak bytes=0
  read -r user system peak <"$current_dir/time.txt"
  if [ "$plot" = yes ]; then
    bytes=$(stat -c %s "$current_dir/rocks.svg")
    cp "$current_dir/rocks.svg" "$largest"
  fi
  rm -rf "$current_dir"
  current_dir=
  awk -v w="$wall" -v u="$user" -v s="$system" -v p="$peak" -v b="$bytes" \
    'BEGIN { printf "%.3f %.2f %d %d\n", w, u + s, p, b }'
}

echo "binary: $binary"
echo "folder: $base_dir ($(stat -f -c %T "$base_dir") file system)"
echo "machine: $(nproc) CPUs; $(uptime)"
IFS=, read -r -a asteroid_counts <<<"$counts"
for count in "${asteroid_counts[@]}"; do
  echo
  echo "mode 2, $(with_commas "$count") asteroids"
  if (($(free_bytes "$base_dir") < count * per_asteroid)); then
    echo "  skipped: it needs about $((count * per_asteroid / 1000000000)) GB free in $base_dir"
    skipped=true
    continue
  fi
  echo "  run  plot   wall s   cpu s  peak MiB  picture bytes  load"
  plain=() drawn=() ratios=() peaks=() cpus_plain=() cpus_drawn=() bytes=0
  for ((rep = 1; rep <= repetitions; ++rep)); do
    for plot in no yes; do
      read -r wall cpu peak size < <(run "$count" "$plot")
      printf '  %3d  %-4s %8.3f %7.2f %9.1f %14s  %s\n' "$rep" "$plot" "$wall" "$cpu" \
        "$(awk -v p="$peak" 'BEGIN { print p / 1024 }')" "$size" "$(load)"
      if [ "$plot" = no ]; then
        plain+=("$wall") cpus_plain+=("$cpu")
        last=$wall
      else
        drawn+=("$wall") cpus_drawn+=("$cpu") peaks+=("$peak")
        ratios+=("$(awk -v a="$wall" -v b="$last" 'BEGIN { print a / b }')")
        bytes=$size
      fi
    done
  done
  m_plain=$(printf '%s\n' "${plain[@]}" | median)
  m_drawn=$(printf '%s\n' "${drawn[@]}" | median)
  m_ratio=$(printf '%s\n' "${ratios[@]}" | median)
  c_plain=$(printf '%s\n' "${cpus_plain[@]}" | median)
  c_drawn=$(printf '%s\n' "${cpus_drawn[@]}" | median)
  peak=$(printf '%s\n' "${peaks[@]}" | sort -n | tail -n 1)
  awk -v a="$m_plain" -v b="$m_drawn" -v r="$m_ratio" -v ca="$c_plain" -v cb="$c_drawn" \
    -v p="$peak" -v s="$bytes" 'BEGIN {
      printf "  wall time      median %.3f s without, %.3f s with a picture: %.3f (median of the pairs %.3f; target at most 1.05, %s)\n",
        a, b, b / a, r, r <= 1.05 ? "met" : "not met"
      printf "  cpu time       median %.2f s without, %.2f s with\n", ca, cb
      printf "  peak memory    %.1f MiB with a picture (target at most 16 MiB, %s)\n",
        p / 1024, p / 1024 <= 16 ? "met" : "not met"
      printf "  picture        %d bytes, %.2f MiB (target at most 2 MiB, %s)\n",
        s, s / 1048576, s <= 2097152 ? "met" : "not met"
    }'
done

if $browser && [ -s "$largest" ]; then
  echo
  echo "Chromium drawing the largest picture ($(stat -c %s "$largest") bytes), against one of a planet"
  small=$base_dir/vornhelm-plot-small.svg
  small_dir=$(mktemp -d "$base_dir/vornhelm-plot.XXXXXX")
  printf '3one\nSol\nTerra\n1\n1000\n5000\n1\n0\n5\n5\n0.2\n10\n' |
    (cd "$small_dir" && setsid -w "$binary" --plot "$small" >/dev/null 2>&1)
  rm -rf "$small_dir"
  # draw SVG: seconds from Chromium's start to its screenshot of the whole
  # picture.
  draw() {
    local profile sandbox=() start size
    size=$(sed -n 's/.*<svg[^>]* width="\([0-9]*\)" height="\([0-9]*\)".*/\1,\2/p' "$1" | head -n 1)
    profile=$(mktemp -d)
    [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
    start=$(now)
    chromium --headless --disable-gpu --disable-quic --no-first-run \
      --disable-background-networking --disable-component-update --disable-sync \
      --user-data-dir="$profile" "${sandbox[@]}" --hide-scrollbars --window-size="$size" \
      --screenshot="$profile/shot.png" "file://$1" >/dev/null 2>&1
    awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }'
    rm -rf "$profile"
  }
  big_times=() small_times=()
  for ((rep = 1; rep <= repetitions; ++rep)); do
    small_times+=("$(draw "$small")")
    big_times+=("$(draw "$largest")")
  done
  m_small=$(printf '%s\n' "${small_times[@]}" | median)
  m_big=$(printf '%s\n' "${big_times[@]}" | median)
  awk -v a="$m_small" -v b="$m_big" 'BEGIN {
    printf "  median %.3f s for the largest, %.3f s for one planet: %.3f s of drawing (target under 1 s, %s)\n",
      b, a, b - a, b - a < 1 ? "met" : "not met" }'
  rm -f "$small" "$largest"
fi
echo
echo "load at the end: $(load)"
if $skipped; then
  echo "not every measurement was made: see the skipped lines above" >&2
  exit 3
fi
