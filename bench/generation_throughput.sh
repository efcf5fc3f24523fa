#!/usr/bin/env bash
# Whole runs of the optimised binary against the floors of the file writes
# they cannot avoid: wall time and its ratio to each floor, which way the
# run rewrote its catalog, CPU time and peak memory.
#
#   bench/generation_throughput.sh [--dir DIR] [--repetitions N]
#                                  [--counts N[,N...]] [--cpus LIST]
#                                  [--terminal] [BINARY...]
#
# BINARY defaults to build/vornhelm (cmake --workflow --preset default).
# Measured: mode 2 with 1,000,000 and 10,000,000 asteroids (--counts), then
# mode 3 with 10,000 planets of 10 moons, each N times (default 3). A run
# goes in a fresh folder under DIR (default $TMPDIR, else /tmp) with its
# answers from a file, and its floors follow in the same folder once its
# files are gone:
#   serial floor: dd writing as many bytes as the catalog holds in 512-byte
#     blocks (the work file's writes), then dd copying that file in 512-byte
#     blocks (reading the work file back and writing the catalog), the one
#     after the other, as a run that rewrites after generating does;
#   side-by-side floor: two dd writing that many bytes in 512-byte blocks,
#     each to a file of its own, at the same time, as a run that rewrites
#     its catalog while it generates does at best;
#   write-only floor: two loops writing 512-byte blocks from memory, no read
#     per block as dd makes, side by side: one as many bytes as the work
#     file holds, one as the catalog (bench/write_floor.c, built with cc;
#     the work file's size is learnt once from an untimed run that keeps
#     it). It is the least the system takes for a run's writes.
# Runs and floors alternate, so that the machine's noise falls on both alike,
# and each run is set against the floors right after it: the report gives
# the median and the minimum of those ratios. With several binaries, each
# repetition runs them all in turn, each followed by its floors, and each
# binary has a report of its own: that is how two builds are compared on a
# shared machine. The folder's file system is synced before every run and
# floor, so that none pays for the writeback of the one before.
#
# The path column says how the run rewrote its catalog: "alongside" when a
# thread converted the work file while it was written (seen as a thread
# named catalog-convert, looked for twenty times a second), else "serial".
# The writes column says how its block threads handed their blocks over,
# as last seen while they lived: "io_uring" when the run held a ring, else
# "write(2)". VORNHELM_BLOCK_WRITES=write or io_uring in the environment
# picks one for every run.
#
# With --cpus the runs and the floors are kept to those CPUs (taskset(1)'s
# list, e.g. 0,1): a run sees only them as usable. With --terminal each
# run's output goes to a pseudo-terminal (script(1), TERM=xterm) as at a
# user's terminal: it draws its screens and, once writing takes a second,
# the progress line; its answers still come from the file.
#
# The end column is the end of the run: from the moment it closes its work
# file's channel, its last record and trailer written (a shim preloaded
# into every run tells, bench/work_file_closed.c, built with cc), to its
# exit. A run's wall time ends as it exits, not when the watcher above
# last looks.
#
# CPU time is the run's user plus system time and peak memory its largest
# resident set, both from GNU time (/usr/bin/time, Debian package `time`).
# The load average is printed with every run. 10,000,000 asteroids take
# some 11 GB in DIR (12 GB free are asked for, to be safe): a measurement
# without the room is skipped with a message, and the script then ends with
# status 3.
#
# Targets, for the asteroid runs on a disk with three CPUs or more: the
# median ratio to the serial floor at most 0.45, to the write-only floor at
# most 1.10, to the side-by-side floor at most 1.15 (a goal), the end of
# the run at most 50 ms at 10,000,000 asteroids, and peak memory at most
# 16 MiB, flat in the count. CPU time is for
# comparing builds: at most 1.3 times that of a build that rewrites
# serially. Kept to two CPUs, a run rewrites serially and is to be no
# slower than such a build.
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"

base_dir=${TMPDIR:-/tmp}
repetitions=3
counts=1000000,10000000
terminal=false
cpus=
read_options --dir=base_dir --repetitions=repetitions --counts=counts --cpus=cpus \
  --terminal=terminal=true -- "$@"
binaries=("${operands[@]}")
((${#binaries[@]})) || binaries=("$root/build/vornhelm")
for i in "${!binaries[@]}"; do
  binaries[i]=$(program_at "${binaries[i]}") || exit 2
done
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time, package time) is needed for CPU time and memory" >&2; exit 2; }
[ -d "$base_dir" ] || { echo "no folder $base_dir" >&2; exit 2; }
[[ $repetitions =~ ^[1-9][0-9]*$ ]] || { echo "--repetitions wants a whole number above 0" >&2; exit 2; }
[[ $counts =~ ^[1-9][0-9]*(,[1-9][0-9]*)*$ ]] || { echo "--counts wants numbers such as 1000000,10000000" >&2; exit 2; }
kept=()
if [ -n "$cpus" ]; then
  command -v taskset >/dev/null || { echo "--cpus needs taskset (package util-linux)" >&2; exit 2; }
  taskset -c "$cpus" true 2>/dev/null || { echo "--cpus $cpus is no CPU list taskset takes here" >&2; exit 2; }
  kept=(taskset -c "$cpus")
fi

# Bytes per record of the work file or the catalog, a little above what the
# records take, so that the space check errs on the safe side. Two such
# files exist at once: the work file and the catalog during a run, the
# catalog and a floor file during the floors.
asteroid_bytes=600
moon_bytes=520

current_dir=
trap '[ -z "$current_dir" ] || rm -rf "$current_dir"' EXIT
skipped=false

gigabytes() { awk -v n="$1" 'BEGIN { printf "%.1f", n / 1e9 }'; }
# The median and the minimum of the numbers on standard input, one a line.
median_and_minimum() {
  local sorted
  sorted=$(sort -g)
  echo "$(median <<<"$sorted") $(head -n 1 <<<"$sorted")"
}

# step SECONDS_VARIABLE COMMAND...: syncs the folder's file system, then
# times the command.
step() {
  local -n seconds=$1
  shift
  sync -f "$current_dir"
  local start status=0
  start=$(now)
  step_started=$start
  "$@" || status=$?
  # shellcheck disable=SC2034 # a name reference: the caller's variable
  seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
  return "$status"
}

# watch_path: while the run started in the current folder lives, looks
# twenty times a second for its converting thread, and writes "alongside"
# to the folder's file path once it is seen, "serial" when the run ends
# without. The run's GNU time writes its own process id to the file pid;
# the run is its one child.
watch_path() {
  local dir=$current_dir tpid='' pid='' comm name writers alongside=false
  echo write\(2\) >"$dir/writes"
  while [ -z "$pid" ]; do
    [ -n "$tpid" ] || tpid=$(cat "$dir/pid" 2>/dev/null || true)
    if [ -n "$tpid" ]; then
      [ -d "/proc/$tpid" ] || break
      read -r pid _ <"/proc/$tpid/task/$tpid/children" 2>/dev/null || true
    fi
    [ -n "$pid" ] || sleep 0.01
  done
  while [ -n "$pid" ] && [ -d "/proc/$pid" ]; do
    writers=false
    for comm in /proc/"$pid"/task/*/comm; do
      read -r name <"$comm" 2>/dev/null || continue
      [ "$name" != catalog-convert ] || alongside=true
      [ "$name" != block-writer ] || writers=true
    done
    if $writers; then
      if ls -l "/proc/$pid/fd" 2>/dev/null | grep -qF 'io_uring'; then
        echo io_uring >"$dir/writes"
      else
        echo write\(2\) >"$dir/writes"
      fi
    fi
    sleep 0.05
  done
  if $alongside; then echo alongside >"$dir/path"; else echo serial >"$dir/path"; fi
}

run_binary() {
  local binary=$1
  # sh writes its process id, which exec hands on to GNU time.
  local timed=("${kept[@]}" sh -c 'echo $$ >pid; exec "$@"' sh /usr/bin/time -f '%U %S %M' -o time.txt
    env LD_PRELOAD="$closed_shim" VORNHELM_BENCH_CLOSED="$current_dir/closed" "$binary")
  watch_path &
  local watcher=$! status=0
  if $terminal; then
    (cd "$current_dir" && env -u COMSPEC TERM=xterm setsid -w \
      script -qec "$(printf '%q ' "${timed[@]}") <answers" /dev/null >out 2>&1) || status=$?
  else
    (cd "$current_dir" && env -u COMSPEC setsid -w "${timed[@]}" <answers >out 2>&1) || status=$?
  fi
  now >"$current_dir/ended"
  wait "$watcher" || true
  return "$status"
}

# The serial floor of a run that writes BYTES: dd writing that many bytes in
# 512-byte blocks (the work file), then dd copying that file in 512-byte
# blocks (reading it back and writing the catalog), one after the other: the
# copy pays for the writeback of the write as a serial rewrite pays for that
# of its work file.
serial_floor() {
  "${kept[@]}" dd if=/dev/zero of="$current_dir/floor-write" bs=512 count="$1" iflag=count_bytes status=none &&
    "${kept[@]}" dd if="$current_dir/floor-write" of="$current_dir/floor-copy" bs=512 status=none
}

# The side-by-side floor: two dd writing BYTES each in 512-byte blocks, to
# files of their own, at the same time.
side_by_side_floor() {
  local status=0
  "${kept[@]}" dd if=/dev/zero of="$current_dir/floor-work" bs=512 count="$1" iflag=count_bytes status=none &
  local work=$!
  "${kept[@]}" dd if=/dev/zero of="$current_dir/floor-catalog" bs=512 count="$1" iflag=count_bytes status=none ||
    status=$?
  wait "$work" || status=$?
  return "$status"
}

# The write-only floor of a run whose work file holds WORK_BYTES and whose
# catalog BYTES.
write_only_floor() {
  "${kept[@]}" "$write_floor" "$1" "$current_dir/floor-work" "$2" "$current_dir/floor-catalog"
}

# work_bytes ANSWERS: the size of the work file a run of these answers
# writes, from an untimed run whose interpreter keeps it; its files go.
work_bytes() {
  local dir
  dir=$(mktemp -d "$base_dir/vornhelm-bench.XXXXXX")
  printf '#!/bin/sh\nstat -c %%s mysys.txt >work-bytes && rm mysys.txt\n' >"$dir/keep"
  chmod +x "$dir/keep"
  printf '%s\n' "$1" >"$dir/answers"
  (cd "$dir" && COMSPEC="$dir/keep" setsid -w "${binaries[0]}" <answers >out 2>&1) || true
  cat "$dir/work-bytes" 2>/dev/null || echo 0
  rm -rf "$dir"
}

# measure NAME RECORDS BYTES_PER_RECORD TARGETED ANSWERS: the repetitions of
# each binary's run and its floors, then a summary for each binary.
# TARGETED says whether the targets apply.
measure() {
  local name=$1 records=$2 per_record=$3 targeted=$4 answers=$5
  local need=$((2 * records * per_record))
  echo
  echo "$name"
  echo "  load at the start: $(load)"
  local -A results=()
  local rep b header_shown=false work=0
  for ((rep = 1; rep <= repetitions; ++rep)); do
    for b in "${!binaries[@]}"; do
      current_dir=$(mktemp -d "$base_dir/vornhelm-bench.XXXXXX")
      local have
      have=$(free_bytes "$current_dir")
      if ((have < need)); then
        echo "  skipped: it needs about $(gigabytes "$need") GB free in $base_dir, $(gigabytes "$have") GB are free"
        rm -rf "$current_dir"
        current_dir=
        skipped=true
        break 2
      fi
      if ! $header_shown; then
        work=$(work_bytes "$answers")
        echo "  work file: $(gigabytes "$work") GB, for the write-only floor"
        echo "  bin run   path      writes     wall s  serial s  ratio  s-by-s s  ratio  w-only s  ratio   end ms    cpu s   user s    sys s  peak MiB  load"
        header_shown=true
      fi
      # The last answer needs its line end too.
      printf '%s\n' "$answers" >"$current_dir/answers"

      local wall status=0
      step wall run_binary "${binaries[b]}" || status=$?
      if ((status != 0)); then
        echo "  run $rep of binary $((b + 1)) failed with status $status:" >&2
        cat "$current_dir/out" >&2
        return 1
      fi
      local catalog bytes user system rss path writes end_ms
      read -r ended <"$current_dir/ended"
      wall=$(awk -v a="$step_started" -v b="$ended" 'BEGIN { print b - a }')
      end_ms=$(awk -v a="$(cat "$current_dir/closed" 2>/dev/null || echo 0)" -v b="$ended" \
        'BEGIN { print (a > 0 ? (b - a) * 1000 : -1) }')
      catalog=$(ls "$current_dir"/*.ssc)
      bytes=$(stat -c %s "$catalog")
      read -r user system rss <"$current_dir/time.txt"
      path=$(cat "$current_dir/path")
      writes=$(cat "$current_dir/writes")

      # The floors, in the same folder, once the run's files are gone.
      local serial_seconds side_seconds write_seconds
      rm -f "$current_dir"/*.ssc
      step serial_seconds serial_floor "$bytes"
      rm -f "$current_dir"/floor-*
      step side_seconds side_by_side_floor "$bytes"
      rm -f "$current_dir"/floor-*
      step write_seconds write_only_floor "$work" "$bytes"
      rm -rf "$current_dir"
      current_dir=

      local line
      line=$(awk -v wall="$wall" -v f="$serial_seconds" -v g="$side_seconds" -v u="$user" \
        -v s="$system" -v rss="$rss" -v bytes="$bytes" -v w="$write_seconds" -v e="$end_ms" 'BEGIN {
          # %.0f for the byte count: some awks print %d no higher than 2^31 - 1.
          printf "%.4f %.3f %.3f %.3f %.3f %.2f %.1f %.0f %.4f %.3f %.4f %.3f %.1f\n",
            wall / f, wall, f, u + s, u, s, rss / 1024, bytes, wall / g, g, wall / w, w, e }')
      results[$b]+="$line"$'\n'
      local ratio floor cpu mib side_ratio side write_ratio write_floor_seconds
      read -r ratio wall floor cpu user system mib bytes side_ratio side write_ratio \
        write_floor_seconds end_ms <<<"$line"
      printf '  %3d %3d   %-9s %-8s %8.3f %9.3f  %5.2f %8.3f  %5.2f %8.3f  %5.2f %8.1f %8.2f %8.2f %8.2f  %8.1f  %s\n' \
        "$((b + 1))" "$rep" "$path" "$writes" "$wall" "$floor" "$ratio" "$side" "$side_ratio" \
        "$write_floor_seconds" "$write_ratio" "$end_ms" "$cpu" "$user" "$system" "$mib" "$(load)"
    done
  done

  for b in "${!binaries[@]}"; do
    local all=${results[$b]:-}
    [ -n "$all" ] || continue
    all=${all%$'\n'}
    local ratio_median ratio_minimum side_median side_minimum wall_median cpu_median rss_peak bytes
    local write_median write_minimum end_median end_largest
    read -r ratio_median ratio_minimum < <(cut -d' ' -f1 <<<"$all" | median_and_minimum)
    read -r end_median _ < <(cut -d' ' -f13 <<<"$all" | median_and_minimum)
    end_largest=$(cut -d' ' -f13 <<<"$all" | sort -g | tail -n 1)
    read -r side_median side_minimum < <(cut -d' ' -f9 <<<"$all" | median_and_minimum)
    read -r write_median write_minimum < <(cut -d' ' -f11 <<<"$all" | median_and_minimum)
    read -r wall_median _ < <(cut -d' ' -f2 <<<"$all" | median_and_minimum)
    read -r cpu_median _ < <(cut -d' ' -f4 <<<"$all" | median_and_minimum)
    rss_peak=$(cut -d' ' -f7 <<<"$all" | sort -g | tail -n 1)
    bytes=$(head -n 1 <<<"$all" | cut -d' ' -f8)
    echo "  binary $((b + 1)): ${binaries[b]}"
    awk -v records="$records" -v bytes="$bytes" -v wall="$wall_median" -v cpu="$cpu_median" \
      -v median="$ratio_median" -v minimum="$ratio_minimum" -v side="$side_median" \
      -v side_minimum="$side_minimum" -v rss="$rss_peak" -v targeted="$targeted" \
      -v write="$write_median" -v write_minimum="$write_minimum" \
      -v end="$end_median" -v end_largest="$end_largest" \
      -v runs="$(grep -c . <<<"$all")" 'BEGIN {
        verdict = targeted == "yes"
        printf "    catalog        %.1f MB; median run %.0f records/s, %.1f MB/s\n",
          bytes / 1e6, records / wall, bytes / 1e6 / wall
        printf "    run / serial   median %.2f, minimum %.2f over %d runs", median, minimum, runs
        if (verdict) printf " (target: median at most 0.45, %s)", median <= 0.45 ? "met" : "not met"
        printf "\n    run / s-by-s   median %.2f, minimum %.2f", side, side_minimum
        if (verdict) printf " (goal: median at most 1.15, %s)", side <= 1.15 ? "met" : "not met"
        printf "\n    run / w-only   median %.2f, minimum %.2f", write, write_minimum
        if (verdict) printf " (target: median at most 1.10, %s)", write <= 1.10 ? "met" : "not met"
        printf "\n    end of run     median %.1f ms, largest %.1f ms (work file closed to exit)", end, end_largest
        if (verdict && records >= 10000000) printf " (target: at most 50 ms, %s)", end <= 50 ? "met" : "not met"
        printf "\n    cpu time       median %.2f s (user + sys)\n", cpu
        printf "    peak memory    %.1f MiB (largest)", rss
        if (verdict) printf " (target: at most 16 MiB, %s)", rss <= 16 ? "met" : "not met"
        printf "\n"
      }'
  done
}

asteroids() {
  printf '2rocks\nVega\nRock\n%s\n1\n50\n2\n3.5\n0.3\n20' "$1"
}

compiler=$(command -v cc || command -v gcc || true)
[ -n "$compiler" ] || { echo "a C compiler (cc, package gcc) is needed for the write-only floor" >&2; exit 2; }
tools_dir=$(mktemp -d "${TMPDIR:-/tmp}/vornhelm-bench-tools.XXXXXX")
trap '[ -z "$current_dir" ] || rm -rf "$current_dir"; rm -rf "$tools_dir"' EXIT
write_floor=$tools_dir/write_floor
"$compiler" -O2 -pthread -o "$write_floor" "$root/bench/write_floor.c"
closed_shim=$tools_dir/work_file_closed.so
"$compiler" -O2 -shared -fPIC -o "$closed_shim" "$root/bench/work_file_closed.c" -ldl

for b in "${!binaries[@]}"; do
  echo "binary $((b + 1)): ${binaries[b]}$($terminal && echo ', its output on a pseudo-terminal')"
done
echo "block writes: ${VORNHELM_BLOCK_WRITES:-as each binary chooses}"
echo "folder: $base_dir ($(stat -f -c %T "$base_dir") file system, $(gigabytes "$(free_bytes "$base_dir")") GB free)"
if [ -n "$cpus" ]; then
  echo "machine: $(nproc --all) CPUs, kept to CPUs $cpus ($("${kept[@]}" nproc) usable); $(uptime)"
else
  echo "machine: $(nproc) CPUs; $(uptime)"
fi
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
