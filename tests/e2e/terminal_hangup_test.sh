#!/bin/bash
# The terminal going away in the middle of an answer ends the run as SIGHUP
# does (status 129), even when no SIGHUP reaches the program: it never
# takes the hang-up for the end of its input.
. "$(dirname "$0")/lib.sh"

# No leak check at exit here: after a hang-up LeakSanitizer's tracer can
# deadlock with the process it stops, which then spins for ever.
start_session env ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
  sh -c 'trap "" HUP; "$0"; echo $? >hangup-status' "$VORNHELM"
wait_row 4 "4 - Exit Program"
send 1
wait_row 1 "Name of SSC FILE (dont type the .ssc):?"
send_text "ho"
wait_row 1 "Name of SSC FILE (dont type the .ssc):? ho"
hang_up
deadline=$((SECONDS + 30))
while [ ! -s "$WORK/hangup-status" ] && ((SECONDS < deadline)); do sleep 0.05; done
expect_eq 129 "$(cat "$WORK/hangup-status" 2>/dev/null)" "status after the terminal hung up"
pass
