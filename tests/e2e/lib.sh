# Shared helpers for the terminal-level tests. Source it from a *_test.sh.
#
# Each test runs in its own temporary folder with its own tmux server, so
# tests can run in parallel. VORNHELM names the binary under test.
set -u

: "${VORNHELM:?VORNHELM must name the vornhelm binary}"
VORNHELM=$(readlink -f "$VORNHELM")

skip() {
  echo "SKIP: $*"
  exit 77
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

WORK=$(mktemp -d)
TMUX_SOCKET="$WORK/tmux.sock"
cleanup() {
  tmux -S "$TMUX_SOCKET" kill-server 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
cd "$WORK" || exit 1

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
  tmux -S "$TMUX_SOCKET" -f /dev/null new-session -d -s vh -x 80 -y 25 \
    "env TERM=xterm-256color LANG=C.UTF-8 bash $WORK/run.sh; exec sleep 600"
  tmux -S "$TMUX_SOCKET" set-option -t vh remain-on-exit on >/dev/null
}

# start_shell: a plain shell in the pane, for tests that check the terminal
# after the program has ended (cooked mode, cursor, prompt placement).
start_shell() {
  need tmux
  tmux -S "$TMUX_SOCKET" -f /dev/null new-session -d -s vh -x 80 -y 25 \
    "cd $WORK && env -i PATH=$PATH HOME=$WORK TERM=xterm-256color LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile"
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
  local deadline=$((SECONDS + ${2:-10}))
  while ((SECONDS < deadline)); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "screen never showed '$1'"
}

# wait_row N TEXT [SECONDS]: until row N is exactly TEXT.
wait_row() {
  local deadline=$((SECONDS + ${3:-10}))
  while ((SECONDS < deadline)); do
    [ "$(row "$1")" = "$2" ] && return 0
    sleep 0.05
  done
  fail "row $1 is '$(row "$1")', wanted '$2'"
}

# wait_exit [SECONDS]: until the program has ended; prints its status.
wait_exit() {
  local deadline=$((SECONDS + ${1:-10}))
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
  local deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    [ -f "$WORK/status" ] && return 0
    send x
    sleep 0.2
  done
  fail "the closing request took no key"
}

pass() {
  echo "PASS"
  exit 0
}
