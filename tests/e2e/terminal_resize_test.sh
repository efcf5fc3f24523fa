#!/bin/bash
# After the terminal changes size the whole screen is drawn again: text that
# another writer left on the terminal is gone and the model is back.
. "$(dirname "$0")/lib.sh"

start_session "$VORNHELM"
wait_row 4 "4 - Exit Program"
# Something else writes to the terminal, beside and below the menu.
printf '\033[2;30Hstray\033[10;1Hstray' >"$(tmux -S "$TMUX_SOCKET" display-message -p -t vh '#{pane_tty}')"
wait_row 10 "stray"
tmux -S "$TMUX_SOCKET" resize-window -t vh -x 100 -y 30
wait_row 10 ""
wait_row 2 "2 - Astroids only"
wait_row 1 "1 - Planets + Moons + Astroids"
cursor_is 5 1
# Smaller than the program needs while it runs: it goes on, clipped.
tmux -S "$TMUX_SOCKET" resize-window -t vh -x 60 -y 20
wait_row 3 "3 - Planets + Moons only"
tmux -S "$TMUX_SOCKET" resize-window -t vh -x 80 -y 25
wait_row 1 "1 - Planets + Moons + Astroids"
send 4
expect_eq 0 "$(wait_exit)" "status after resizes"
pass
