#!/usr/bin/env bash
# How well the progress line tells a long run's end: one run of mode 2 with
# N asteroids (default 2,000,000; the answers of bench/generation_throughput.sh
# and seed 22756) at a terminal (tmux, 80x25), its line read four times a
# second. The report gives, for each reading, the time since the last
# answer, the line, the time left it told and the time that was really
# left, and at the end the largest step between two readings and the
# largest miss of the end once past 10 %, as a share of the run's length.
#
#   bench/progress_sample.sh [--dir DIR] [--count N] [BINARY]
#
# BINARY defaults to build/vornhelm (cmake --workflow --preset default); the
# run goes in a fresh folder under DIR (default $TMPDIR, else /tmp). Two
# readings a quarter of a second apart may span several of the line's updates on a
# loaded machine, so a step above 10 points between readings is not a fault
# of the line by itself.
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"

dir=${TMPDIR:-/tmp}
count=2000000
read_options --dir=dir --count=count -- "$@"
binary=$(the_program) || exit 2
command -v tmux >/dev/null || { echo "tmux is not installed (tools/deps test)" >&2; exit 2; }

work=$(mktemp -d "$dir/progress.XXXXXX")
socket=$work/tmux.socket
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cat >"$work/run.sh" <<SCRIPT
cd "$work"
env -u COMSPEC "$binary" --seed 22756
echo \$? >"$work/status"
SCRIPT
tmux -S "$socket" -f /dev/null new-session -d -s bench -x 80 -y 25 \
  "env TERM=xterm-256color LANG=C.UTF-8 bash $work/run.sh; exec sleep 600"
row() { tmux -S "$socket" capture-pane -p -t bench | sed -n "${1}p" | sed 's/[[:space:]]*$//'; }
until [ "$(row 4)" = "4 - Exit Program" ]; do sleep 0.05; done
tmux -S "$socket" send-keys -t bench 2
for answer in rocks Vega Rock "$count" 1 50 2 3.5 0.3 20; do
  tmux -S "$socket" send-keys -t bench -l -- "$answer"
  tmux -S "$socket" send-keys -t bench Enter
done
start=$(now)
: >"$work/readings"
while [ ! -f "$work/status" ]; do
  line=$(row 11)
  [ -z "$line" ] || printf '%s\t%s\n' "$(now)" "$line" >>"$work/readings"
  sleep 0.25
done
end=$(now)
[ "$(cat "$work/status")" = 0 ] || { echo "the run failed with status $(cat "$work/status")" >&2; exit 1; }

echo "$(with_commas "$count") asteroids, $(basename "$binary") at $binary, load $(load)"
awk -F '\t' -v start="$start" -v end="$end" '
  function seconds(clock,   n, p) {
    n = split(clock, p, ":")
    return n == 3 ? p[1] * 3600 + p[2] * 60 + p[3] : p[1] * 60 + p[2]
  }
  BEGIN { printf "%7s  %-64s %6s %7s\n", "time", "line", "told", "really" }
  {
    at = $1 - start
    really = end - $1
    told = "-"
    if (match($2, /[0-9:]+ left$/)) {
      told = seconds(substr($2, RSTART, RLENGTH - 5))
    }
    percent = $2
    sub(/%.*/, "", percent)
    sub(/.* /, "", percent)
    printf "%6.1fs  %-64s %6s %6.1fs\n", at, $2, told, really
    if (NR > 1 && percent - before > step) step = percent - before
    if (percent > 10 && told != "-") {
      miss = (at + told - (end - start)) / (end - start)
      if (miss < 0) miss = -miss
      if (miss > worst) worst = miss
    }
    before = percent
  }
  END {
    printf "run: %.1f s after the last answer; largest step between readings: %d points; largest miss of the end past 10 %%: %.1f %% of the run\n", end - start, step, worst * 100
  }' "$work/readings"
