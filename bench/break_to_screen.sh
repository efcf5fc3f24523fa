#!/usr/bin/env bash
# How soon Ctrl+C breaks a run at a terminal while it writes: from the key
# to "*Break*" on the screen, in the work phase (1,000,000 asteroids, caught
# once the progress line shows) and in the rewrite (300,000, caught once the
# catalog has grown), N times each (default 7); the report gives the median
# and the largest of each. The terminal is a tmux pane of 80 by 24, whose
# screen is read every 5 ms, which the figures include.
#
#   bench/break_to_screen.sh [--dir DIR] [--repetitions N] [BINARY]
#
# BINARY defaults to build/vornhelm (cmake --workflow --preset default).
# The runs go in a fresh folder under DIR (default $TMPDIR, else /tmp),
# removed at the end. tests/e2e/writing_break_test.sh checks what a break
# leaves behind; this measures only how long it takes to show.
#
# Target: within half a second each, the largest too.
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"

base_dir=${TMPDIR:-/tmp}
repetitions=7
read_options --dir=base_dir --repetitions=repetitions -- "$@"
binary=$(the_program) || exit 2
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 2; }

work=$(mktemp -d "$base_dir/break-to-screen.XXXXXX")
socket=$work/tmux.sock
finish() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
pane() { tmux -S "$socket" capture-pane -p -t bench; }
# Mode 2 asks ten questions: after the last Enter the cursor, and the
# progress line and the break, stand on row 11.
row11() { pane | sed -n 11p | sed 's/[[:space:]]*$//'; }
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }

# measure PHASE COUNT: one run broken in PHASE; prints the milliseconds from
# Ctrl+C to "*Break*" on the screen.
measure() {
  local folder=$work/run deadline
  rm -rf "$folder" && mkdir "$folder"
  printf '2home\nSol\nRock\n%s\n1\n2\n1\n2\n0\n0\n' "$2" >"$work/answers"
  tmux -S "$socket" new-session -d -s bench -x 80 -y 24 -c "$folder" \
    "env -u COMSPEC TERM=xterm $binary --seed 1; sleep 600"
  deadline=$((SECONDS + 30))
  until pane | grep -qF "4 - Exit Program"; do
    ((SECONDS < deadline)) || { echo "no menu" >&2; exit 1; }
    sleep 0.01
  done
  tmux -S "$socket" send-keys -t bench 2
  local answer
  while IFS= read -r answer; do
    tmux -S "$socket" send-keys -t bench -l -- "$answer"
    tmux -S "$socket" send-keys -t bench Enter
  done < <(tail -c +2 "$work/answers")
  deadline=$((SECONDS + 120))
  if [ "$1" = work ]; then
    until row11 | grep -qF "Writing home.ssc: "; do
      ((SECONDS < deadline)) || { echo "no progress line" >&2; exit 1; }
      sleep 0.01
    done
  else
    until (($(size_of "$folder/home.ssc") > 0)); do
      ((SECONDS < deadline)) || { echo "the catalog never grew" >&2; exit 1; }
      sleep 0.005
    done
  fi
  local start=${EPOCHREALTIME/./}
  tmux -S "$socket" send-keys -t bench C-c
  until [ "$(row11)" = "*Break*" ]; do
    ((SECONDS < deadline)) || { echo "no *Break* in the $1 phase" >&2; exit 1; }
    sleep 0.005
  done
  echo $(((${EPOCHREALTIME/./} - start) / 1000))
  tmux -S "$socket" kill-server 2>/dev/null || true
}

echo "Ctrl+C to *Break*, $repetitions runs each of $binary; load $(load)"
for phase in work rewrite; do
  if [ "$phase" = work ]; then count=1000000; else count=300000; fi
  : >"$work/$phase.times"
  for _ in $(seq "$repetitions"); do
    measure "$phase" "$count" >>"$work/$phase.times"
  done
  printf 'in the %-8s median %5s ms, largest %5s ms\n' "$phase phase:" \
    "$(median <"$work/$phase.times")" "$(sort -n "$work/$phase.times" | tail -1)"
done
echo "load $(load)"
