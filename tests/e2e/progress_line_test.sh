#!/usr/bin/env bash
# A run that writes for longer than a second shows its progress on the row
# where the cursor went after the last answer, and takes the line away
# again: the last screen and cursor are those of a short run. A run that
# draws on no terminal prints not a byte of it.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
need setsid
need mkfifo
need python3

COUNT=300000
asteroid_answers() { echo rocks Vega Rock "$1" 1 50 2 3.5 0.3 20; }

# run_at_terminal COUNT: mode 2 with that many asteroids, answered as the
# prompts show; returns once the last answer is sent.
run_at_terminal() {
  stop_session
  start_session env -u COMSPEC "$VORNHELM" --seed 5
  wait_row 4 "4 - Exit Program"
  send 2
  # shellcheck disable=SC2046
  answer_prompts $(asteroid_answers "$1")
}

# However fast the machine, the long run must write for seconds: its
# catalog is a FIFO read at 20 MB a second, so the 160 MB take some eight.
# (A run's writing has no other pace a test could set.)
rm -f "$WORK"/*.ssc
mkfifo "$WORK/rocks.ssc"
python3 -c '
import sys, time
with open(sys.argv[1], "rb") as fifo:
    while fifo.read(1 << 20):
        time.sleep(0.05)
' "$WORK/rocks.ssc" &
in_background $!
run_at_terminal "$COUNT"
# Ten answers stand on rows 1 to 10; the line shows on row 11, the cursor
# at its start, where the last Enter left it.
line_form="^Writing rocks\.ssc: [0-9,]+ of (300,000 asteroids|[0-9,]+ bytes), [0-9]+%(, [0-9]+:[0-9]{2} left)?\$"
deadline=$((SECONDS + 30))
until row 11 | grep -Eq "$line_form"; do
  [ ! -f "$WORK/status" ] || fail "the run ended before a progress line showed: row 11 '$(row 11)'"
  ((SECONDS < deadline)) || fail "no progress line on row 11: '$(row 11)'"
  sleep 0.05
done
[ -f "$WORK/status" ] || cursor_is 11 1
expect_eq 0 "$(wait_exit 120)" "status of the long run"
long=$(screen)
long_cursor=$(cursor)
expect_eq "" "$(row 11)" "row 11 after the run"

# The same answers with one asteroid: a short run, whose last screen the
# long run's must be but for the count it was given.
rm -f "$WORK"/*.ssc
run_at_terminal 1
expect_eq 0 "$(wait_exit)" "status of the short run"
expect_eq "$(screen | sed "4s/? 1\$/? $COUNT/")" "$long" "the long run's last screen"
expect_eq "$(cursor)" "$long_cursor" "the long run's last cursor"

# With neither end on a terminal nothing of the line is written anywhere.
printf '2rocks\nVega\nRock\n%s\n1\n50\n2\n3.5\n0.3\n20\n' "$COUNT" >answers.txt
rm -f rocks.ssc
setsid -w env -u COMSPEC "$VORNHELM" --seed 5 <answers.txt >out.txt 2>err.txt
expect_eq 0 "$?" "status of the redirected long run"
[ ! -s out.txt ] && [ ! -s err.txt ] || fail "the redirected run wrote: $(head -c 200 out.txt err.txt)"
[ -s rocks.ssc ] || fail "the redirected run wrote no catalog"
pass
