#!/bin/bash
# The menu through a real terminal: four lines at rows 1 to 4, the cursor at
# row 5, column 1; keys that are not 1 to 4 change nothing (Ctrl+C, Ctrl+Z and
# Ctrl+\ included: they are keys, not signals); 4 ends at once with status 0
# and no file.
. "$(dirname "$0")/lib.sh"

expect_menu() {
  wait_row 1 "1 - Planets + Moons + Astroids"
  wait_row 2 "2 - Astroids only"
  wait_row 3 "3 - Planets + Moons only"
  wait_row 4 "4 - Exit Program"
  wait_row 5 ""
  cursor_is 5 1
}

start_session "$VORNHELM"
expect_menu
expect_eq 1 "$(tmux -S "$TMUX_SOCKET" display-message -p -t vh '#{keypad_cursor_flag}')" \
  "keypad transmit mode while running"
send a Z 0 5 Enter Escape Tab BSpace F1 F10 F12 Left Right Up Down Home End PPage NPage IC DC \
  C-Left C-End C-c C-z 'C-\' C-s C-q C-j M-x
send_text "é ~"
# Only the pause after a lone Esc tells it from Alt and the next key, and a
# loaded machine may hand the program Esc and 4 in one read (Alt+4, which the
# menu ignores). A control key cannot follow Esc in an Alt key, so it settles
# the Esc at once whatever the timing.
send Escape C-c
expect_menu
send 4
expect_eq 0 "$(wait_exit)" "status after option 4"
expect_menu
for left in "$WORK"/*; do
  case ${left##*/} in
    tmux.sock | cmd | run.sh | status | '*') ;;
    *) fail "option 4 left files: $(ls "$WORK")" ;;
  esac
done

# The same keys before 2: the first of 1 to 4 decides, here mode 2, whose
# first prompt follows on a cleared screen.
stop_session
start_session "$VORNHELM"
expect_menu
send x F5 Escape C-c 2
wait_row 1 "Name of SSC FILE (dont type the .ssc):?"
wait_row 2 ""
cursor_is 1 41
pass
