#!/usr/bin/env bash
# How soon SIGTERM ends a run that waits: on a write that blocks (the
# catalog is a FIFO nobody reads), on a work file that never ends
# (/dev/zero as the work file), and on an interpreter that takes its time
# deleting the work file, one that ends on the signal passed on to it and
# one that ignores it. The time is from the signal to the run's end, taken
# as the shell sees it, N times each (default 7); the report gives the
# median and the largest of each.
#
#   bench/signal_to_exit.sh [--dir DIR] [--repetitions N] [BINARY]
#
# BINARY defaults to build/vornhelm (cmake --workflow --preset default).
# The runs go in a fresh folder under DIR (default $TMPDIR, else /tmp),
# removed at the end. tests/e2e/catalog_signal_waits_test.sh checks what
# each run leaves behind; this measures only how long it takes.
#
# Target: within a second each, the largest too.
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"

base_dir=${TMPDIR:-/tmp}
repetitions=7
read_options --dir=base_dir --repetitions=repetitions -- "$@"
binary=$(the_program) || exit 2

work=$(mktemp -d "$base_dir/signal-to-exit.XXXXXX")
run_pid=
finish() {
  [ -z "$run_pid" ] || kill -KILL "$run_pid" 2>/dev/null || true
  # The interpreter that ignores SIGTERM, and its sleep, outlive the run.
  [ ! -f "$work/pids" ] || xargs -r kill -KILL <"$work/pids" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

cat >"$work/ends-on-term" <<'SCRIPT'
#!/bin/sh
echo $$ >>../pids
echo $$ >interpreter.pid
exec sleep 600
SCRIPT
cat >"$work/ignores-term" <<'SCRIPT'
#!/bin/sh
trap '' TERM
sleep 600 &
echo $$ $! >>../pids
echo $$ >interpreter.pid
wait
SCRIPT
chmod +x "$work/ends-on-term" "$work/ignores-term"
# Mode 2 with 300 asteroids, about 160 kB, more than a pipe holds; mode 3
# with no bodies, whose work file /dev/zero stands in for.
printf '2home\nSol\nRock\n300\n1\n2\n1\n2\n0\n0\n' >"$work/fifo.answers"
printf '3home\nSol\nTerra\n0\n1\n2\n0\n0\n1\n1\n0\n0\n' >"$work/empty.answers"

running() {
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}
# in_fifo_write: one of the run's threads sits in write(2) on the FIFO.
in_fifo_write() {
  local task call descriptor rest
  for task in /proc/"$run_pid"/task/*; do
    read -r call descriptor rest <"$task/syscall" 2>/dev/null || continue
    [ "$call" = 1 ] && [ "$(readlink "/proc/$run_pid/fd/$((descriptor))")" = "$PWD/home.ssc" ] &&
      return 0
  done
  return 1
}
blocked_in_fifo_write() { in_fifo_write && sleep 0.2 && in_fifo_write; }

# measure CASE: one run in a fresh folder, brought to its wait; prints the
# milliseconds from SIGTERM to its end.
measure() {
  local folder=$work/run answers ready interpreter=
  rm -rf "$folder" && mkdir "$folder" && cd "$folder"
  case $1 in
    fifo) mkfifo home.ssc; answers=fifo.answers; ready=blocked_in_fifo_write ;;
    zero) ln -s /dev/zero mysys.txt; answers=empty.answers; ready="test -e home.ssc" ;;
    *) answers=empty.answers; interpreter=$work/$1; ready="test -s interpreter.pid" ;;
  esac
  if [ -n "$interpreter" ]; then
    env --default-signal COMSPEC="$interpreter" setsid "$binary" --seed 1 <"../$answers" >/dev/null 2>&1 &
  else
    env --default-signal -u COMSPEC setsid "$binary" --seed 1 <"../$answers" >/dev/null 2>&1 &
  fi
  run_pid=$!
  local deadline=$((SECONDS + 60))
  until $ready; do
    running "$run_pid" || { echo "the $1 run ended before its wait" >&2; exit 1; }
    ((SECONDS < deadline)) || { echo "the $1 run never came to its wait" >&2; exit 1; }
    sleep 0.01
  done
  local start=${EPOCHREALTIME/./}
  kill -TERM "$run_pid"
  while running "$run_pid"; do sleep 0.001; done
  local took=$(((${EPOCHREALTIME/./} - start) / 1000))
  wait "$run_pid" 2>/dev/null || true
  run_pid=
  cd "$work"
  echo "$took"
}

echo "signal to exit, $repetitions runs each of $binary; load $(load)"
for case in fifo zero ends-on-term ignores-term; do
  : >"$work/$case.times"
  for _ in $(seq "$repetitions"); do
    measure "$case" >>"$work/$case.times"
  done
  case $case in
    fifo) what="a write blocked on a FIFO" ;;
    zero) what="a work file that never ends" ;;
    ends-on-term) what="an interpreter that ends on TERM" ;;
    ignores-term) what="an interpreter that ignores TERM" ;;
  esac
  printf '%-34s median %5s ms, largest %5s ms\n' "$what:" \
    "$(median <"$work/$case.times")" "$(sort -n "$work/$case.times" | tail -1)"
done
echo "load $(load)"
