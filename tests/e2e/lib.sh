# shellcheck shell=bash
# Shared helpers for the terminal-level tests. Source it from a *_test.sh.
#
# Each test runs in its own temporary folder with its own tmux server, so
# tests can run in parallel. VORNHELM names the binary under test.
set -u

: "${VORNHELM:?VORNHELM must name the vornhelm binary}"
VORNHELM=$(readlink -f "$VORNHELM")

# skip WHY: the test cannot run here; WHY, on one line, names the missing
# tool. Exit 77 is ctest's skip. With CI set a skip is a failure, so a green
# CI run means every test ran.
skip() {
  [ -z "${CI:-}" ] || fail "CI is set, so the test may not skip: $*"
  echo "SKIP: $*"
  exit 77
}

# skip_part WHY: one part of the test cannot run here and the rest goes on.
# The same rule as skip; pass then ends with 77, so ctest counts the test as
# skipped, not passed.
SKIPPED_PARTS=0
skip_part() {
  [ -z "${CI:-}" ] || fail "CI is set, so no part of the test may skip: $*"
  echo "SKIP: $*"
  SKIPPED_PARTS=$((SKIPPED_PARTS + 1))
}

# have TOOL WHAT: true when TOOL is installed; otherwise WHAT, the part of
# the test that needs it, is skipped.
have() {
  command -v "$1" >/dev/null 2>&1 && return 0
  skip_part "$1 is not installed, so $2 did not run"
  return 1
}

# need_real_reader: SSCHECK, the real catalog reader the test run built,
# is at hand, or the test skips.
need_real_reader() {
  [ -n "${SSCHECK:-}" ] && [ -x "$SSCHECK" ] ||
    skip "the real catalog reader was not built (its sources are not beside the project)"
}

# verdict_of CATALOG: what the real reader makes of it, "clean", "lint" or
# "rejected".
verdict_of() {
  "$SSCHECK" -q --strict "$1" >/dev/null 2>&1
  case $? in
    0) echo clean ;;
    1 | 2) echo rejected ;;
    3) echo lint ;;
    *) fail "the real reader could not check $1" ;;
  esac
}

# two_cpus: the first two CPUs this test may run on, as taskset takes them
# ("11,12"), so that a run kept to two CPUs stays within those the test was
# given rather than reaching for CPUs 0 and 1.
two_cpus() {
  local allowed part cpus=()
  allowed=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
  for part in ${allowed//,/ }; do
    if [[ $part == *-* ]]; then
      mapfile -t -O "${#cpus[@]}" cpus < <(seq "${part%-*}" "${part#*-}")
    else
      cpus+=("$part")
    fi
    ((${#cpus[@]} < 2)) || break
  done
  echo "${cpus[0]},${cpus[1]}"
}

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${TMUX_SOCKET:-}" ] && tmux -S "$TMUX_SOCKET" has-session 2>/dev/null; then
    echo "--- screen ---" >&2
    tmux -S "$TMUX_SOCKET" capture-pane -p -t vh >&2 || true
  fi
  exit 1
}

need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
  done
}

# How long a test waits for the screen, a prompt or the program's end
# before it calls it a hang: a few seconds at most on a loaded two-core
# machine, so a wait this long means the program is stuck, not slow.
PATIENCE=30

WORK=$(mktemp -d)
# Which stars Celestia knows comes from its data, which this machine may
# hold: a test that wants some names its own.
export CELESTIA_DATA="$WORK/no-celestia-data"
TMUX_SOCKET="$WORK/tmux.sock"
# end_programs: a program still running in a pane when the test ends gets
# SIGTERM and a moment to exit before its terminal goes. Killing the server
# under it would hang up its terminal, and a sanitizer build's leak check at
# exit can then deadlock with the SIGCONT of the hang-up and spin for ever.
end_programs() {
  local sessions pids deadline
  sessions=$(tmux -S "$TMUX_SOCKET" list-panes -a -F '#{pane_pid}' 2>/dev/null) || return 0
  for sid in $sessions; do
    pids=$(pgrep -s "$sid" -x vornhelm) || continue
    # shellcheck disable=SC2086
    kill -TERM $pids 2>/dev/null
    deadline=$((SECONDS + PATIENCE))
    while pgrep -s "$sid" -x vornhelm >/dev/null && ((SECONDS < deadline)); do
      sleep 0.05
    done
  done
}

# in_background PID: a run the test started in the background; should the
# test end (or fail) before it, it is ended with the test, not left behind.
BACKGROUND_PIDS=()
in_background() { BACKGROUND_PIDS+=("$1"); }
end_background() {
  local pid deadline
  for pid in "${BACKGROUND_PIDS[@]}"; do
    kill -0 "$pid" 2>/dev/null || continue
    # A run a test holds stopped takes the signal once it goes on.
    kill -TERM "$pid" 2>/dev/null
    kill -CONT "$pid" 2>/dev/null
    deadline=$((SECONDS + 5))
    while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.05; done
    kill -KILL "$pid" 2>/dev/null
  done
}

# end_hung_up SESSION...: once the server is gone, a program that was still
# in one of those sessions gets two seconds to end on the hang-up, and is
# then killed: nothing a test started may outlive it, and a leak check at
# exit that deadlocked with the hang-up would spin for ever.
end_hung_up() {
  local sid deadline=$((SECONDS + 2))
  for sid in "$@"; do
    while pgrep -s "$sid" -x vornhelm >/dev/null && ((SECONDS < deadline)); do
      sleep 0.05
    done
    pkill -KILL -s "$sid" -x vornhelm 2>/dev/null
  done
  return 0
}

# hang_up: ends the tmux server under whatever runs in its panes, as a
# terminal that goes away does. The panes' sessions are kept, so that the
# end of the test ends a program in them that did not end itself.
HUNG_UP_SESSIONS=()
hang_up() {
  local sessions
  sessions=$(tmux -S "$TMUX_SOCKET" list-panes -a -F '#{pane_pid}' 2>/dev/null) || sessions=
  tmux -S "$TMUX_SOCKET" kill-server 2>/dev/null || true
  # shellcheck disable=SC2206 # one session id a word
  HUNG_UP_SESSIONS+=($sessions)
}

cleanup() {
  end_background
  end_programs
  hang_up
  end_hung_up "${HUNG_UP_SESSIONS[@]}"
  rm -rf "$WORK"
}
trap cleanup EXIT
cd "$WORK" || exit 1

# The pane size of start_session and start_shell; a test may set these first.
PANE_COLUMNS=${PANE_COLUMNS:-80}
PANE_ROWS=${PANE_ROWS:-25}

# start_session CMD...: runs the command in an 80x25 pane inside $WORK. The
# pane stays after the command ends, so its last screen can be read, and the
# command's exit status is written to $WORK/status.
start_session() {
  need tmux
  printf '%q ' "$@" >"$WORK/cmd"
  cat >"$WORK/run.sh" <<SCRIPT
cd "$WORK"
$(cat "$WORK/cmd")
echo \$? >"$WORK/status.tmp" && mv "$WORK/status.tmp" "$WORK/status"
SCRIPT
  tmux -S "$TMUX_SOCKET" -f /dev/null new-session -d -s vh -x "$PANE_COLUMNS" -y "$PANE_ROWS" \
    "env TERM=xterm-256color LANG=C.UTF-8 bash $WORK/run.sh; exec sleep 600"
  tmux -S "$TMUX_SOCKET" set-option -t vh remain-on-exit on >/dev/null
}

# start_shell: a plain shell in the pane, for tests that check the terminal
# after the program has ended (cooked mode, cursor, prompt placement).
start_shell() {
  need tmux
  tmux -S "$TMUX_SOCKET" -f /dev/null new-session -d -s vh -x "$PANE_COLUMNS" -y "$PANE_ROWS" \
    "cd $WORK && env -i PATH=$PATH HOME=$WORK TERM=xterm-256color LANG=C.UTF-8 PS1='$ ' ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} bash --norc --noprofile"
  # ./vh runs the binary under test and leaves its process id in $WORK/pid.
  cat >"$WORK/vh" <<SCRIPT
#!/bin/bash
echo \$\$ >"$WORK/pid.tmp" && mv "$WORK/pid.tmp" "$WORK/pid"
exec "$VORNHELM" "\$@"
SCRIPT
  chmod +x "$WORK/vh"
  wait_for '$'
}

# shell_run CMD: on a cleared pane, the shell runs CMD (use ./vh for the
# binary) and writes its exit status to $WORK/status, so the shell prompt
# comes back exactly where the program left the cursor.
shell_run() {
  rm -f "$WORK/status" "$WORK/pid"
  send_text "clear; $1; echo \$? >status"
  send Enter
}

# program_pid: the process id ./vh left, once it is there.
program_pid() {
  local deadline=$((SECONDS + PATIENCE))
  while ((SECONDS < deadline)); do
    [ -f "$WORK/pid" ] && { cat "$WORK/pid"; return 0; }
    sleep 0.05
  done
  fail "the program never started"
}

# pane_flag NAME: a tmux format variable of the pane (cursor_flag,
# keypad_cursor_flag, alternate_on, pane_tty ...).
pane_flag() { tmux -S "$TMUX_SOCKET" display-message -p -t vh "#{$1}"; }

# press_until_exit KEY [SECONDS]: presses the key until the program ends (a
# program that drops keys typed ahead before it waits needs more than one);
# prints the status.
press_until_exit() {
  local deadline=$((SECONDS + ${2:-$PATIENCE}))
  while ((SECONDS < deadline)); do
    [ -f "$WORK/status" ] && { cat "$WORK/status"; return 0; }
    send "$1"
    sleep 0.2
  done
  fail "the program did not end"
}

# expect_terminal_restored ROW [COLUMN]: after the program ended from
# shell_run, the shell prompt stands at ROW, COLUMN (default 1), the cursor is
# visible, keypad and alternate screen are off and the line discipline is
# cooked again.
expect_terminal_restored() {
  local column=${2:-1}
  local deadline=$((SECONDS + PATIENCE))
  while ! row "$1" | grep -q '\$$'; do
    ((SECONDS < deadline)) || fail "no shell prompt at the end of row $1"
    sleep 0.05
  done
  [ "$column" != 1 ] || expect_eq '$' "$(row "$1")" "row $1"
  cursor_is "$1" $((column + 2))
  expect_eq 1 "$(pane_flag cursor_flag)" "cursor visible"
  expect_eq 0 "$(pane_flag keypad_cursor_flag)" "keypad transmit mode"
  expect_eq 0 "$(pane_flag alternate_on)" "alternate screen"
  rm -f "$WORK/stty.txt"
  send_text "stty -a >stty.tmp; mv stty.tmp stty.txt"
  send Enter
  local deadline=$((SECONDS + PATIENCE))
  while [ ! -f "$WORK/stty.txt" ] && ((SECONDS < deadline)); do sleep 0.05; done
  [ -f "$WORK/stty.txt" ] || fail "the shell did not run stty"
  local flag
  for flag in icanon echo icrnl isig ixon opost; do
    grep -Eq "(^| )$flag( |;|\$)" "$WORK/stty.txt" || fail "stty shows no '$flag': $(cat "$WORK/stty.txt")"
  done
}

# stop_session: ends the pane and its tmux server, so a test can start
# another; the socket goes too, so no new client reaches the dying server.
# A program still running in the pane is ended first, as at the end of a
# test: hung up instead, a sanitizer build's leak check could spin for ever.
stop_session() {
  end_programs
  hang_up
  end_hung_up "${HUNG_UP_SESSIONS[@]}"
  HUNG_UP_SESSIONS=()
  rm -f "$TMUX_SOCKET" "$WORK/status"
}

send() { tmux -S "$TMUX_SOCKET" send-keys -t vh "$@"; }
# send_text TEXT: the text literally, no key names.
send_text() { tmux -S "$TMUX_SOCKET" send-keys -t vh -l -- "$1"; }

screen() { tmux -S "$TMUX_SOCKET" capture-pane -p -t vh; }
# row N: the pane's row N (1-based), trailing blanks removed.
row() { screen | sed -n "${1}p" | sed 's/[[:space:]]*$//'; }
cursor() { tmux -S "$TMUX_SOCKET" display-message -p -t vh '#{cursor_y} #{cursor_x}'; }
# cursor_at ROW COLUMN (1-based)
cursor_is() {
  local want got
  want="$(($1 - 1)) $(($2 - 1))"
  got=$(cursor)
  [ "$got" = "$want" ] || fail "cursor at row/col (0-based) '$got', wanted '$want'"
}

# wait_for TEXT [SECONDS]: until the screen shows TEXT (a fixed string).
wait_for() {
  local deadline=$((SECONDS + ${2:-$PATIENCE}))
  while ((SECONDS < deadline)); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "screen never showed '$1'"
}

# wait_row N TEXT [SECONDS]: until row N is exactly TEXT.
wait_row() {
  local deadline=$((SECONDS + ${3:-$PATIENCE}))
  while ((SECONDS < deadline)); do
    [ "$(row "$1")" = "$2" ] && return 0
    sleep 0.05
  done
  fail "row $1 is '$(row "$1")', wanted '$2'"
}

# wait_exit [SECONDS]: until the program has ended; prints its status.
wait_exit() {
  local deadline=$((SECONDS + ${1:-$PATIENCE}))
  while ((SECONDS < deadline)); do
    [ -f "$WORK/status" ] && { cat "$WORK/status"; return 0; }
    sleep 0.05
  done
  fail "the program did not end"
}

# expect_eq WANT GOT WHAT
expect_eq() {
  [ "$1" = "$2" ] || fail "$3: wanted '$1', got '$2'"
}

# answer_closing_request: keys typed during the report's short pause are
# discarded, so press a key until the program has ended.
answer_closing_request() {
  local deadline=$((SECONDS + PATIENCE))
  while ((SECONDS < deadline)); do
    [ -f "$WORK/status" ] && return 0
    send x
    sleep 0.2
  done
  fail "the closing request took no key"
}

# answer_prompts ANSWER...: types each answer once its prompt (the next row,
# from row 1 on) shows its "? " and ends it with Enter.
answer_prompts() {
  local prompt_row=1 deadline
  for answer in "$@"; do
    deadline=$((SECONDS + PATIENCE))
    until row "$prompt_row" | grep -q '?$'; do
      ((SECONDS < deadline)) || fail "prompt $prompt_row never showed"
      sleep 0.05
    done
    send_text "$answer"
    send Enter
    prompt_row=$((prompt_row + 1))
  done
}

pass() {
  if ((SKIPPED_PARTS > 0)); then
    echo "SKIPPED: $SKIPPED_PARTS part(s) of the test did not run"
    exit 77
  fi
  echo "PASS"
  exit 0
}
