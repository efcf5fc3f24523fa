#!/usr/bin/env bash
# The line editor's keys as a real terminal sends them: cursor keys, Home,
# End, Ins, Del, Ctrl+arrows, Ctrl+End, F-keys, Esc, Backspace and Tab, and
# the keys that only ring the bell, through one asteroids-only run. Every
# answer is checked on the screen and by what reaches the next prompt: a
# number the edit did not mend would be refused with "Redo from start".
source "$(dirname "$0")/lib.sh"

start_session "$VORNHELM"
# Bells are counted by a hook. Each refused key is sent on its own and waited
# for, since tmux may fold bells that arrive together into one alert.
tmux -S "$TMUX_SOCKET" set-hook -t vh alert-bell "run-shell 'echo >>$WORK/bells'"
# Everything the program writes to the terminal, for the cursor shapes.
tmux -S "$TMUX_SOCKET" pipe-pane -t vh -o "cat >>$WORK/output"

bells() { if [ -f "$WORK/bells" ]; then wc -l <"$WORK/bells" | tr -d ' '; else echo 0; fi; }
wait_bells() {
  local deadline=$((SECONDS + PATIENCE))
  while ((SECONDS < deadline)); do
    [ "$(bells)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "heard $(bells) bells, wanted $1"
}
# The last cursor shape the program asked for: 4 underline, 2 block.
last_shape() { grep -ao $'\e\[[0-9] q' "$WORK/output" | tail -n 1 | tr -dc '0-9'; }
wait_shape() {
  local deadline=$((SECONDS + PATIENCE))
  while ((SECONDS < deadline)); do
    [ "$(last_shape)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "cursor shape '$(last_shape)', wanted '$1'"
}
# wait_cursor ROW COLUMN: the screen can lag the keys, so poll for the cursor.
wait_cursor() {
  local deadline=$((SECONDS + PATIENCE))
  while ((SECONDS < deadline)); do
    [ "$(cursor)" = "$(($1 - 1)) $(($2 - 1))" ] && return 0
    sleep 0.05
  done
  cursor_is "$1" "$2"
}

wait_for "4 - Exit Program"
send 2

# Catalog name: Home, Right, Del in the middle, End to append.
p1="Name of SSC FILE (dont type the .ssc):? "
wait_row 1 "${p1% }"
wait_shape 4
send_text "hoem"
send Home Right Right DC End
send_text "e"
wait_row 1 "${p1}home"
wait_cursor 1 45
send Enter

# Star name: Esc clears the line; Ins then inserts before the cursor; F1 and
# F12 do nothing; Up only rings the bell.
p2="Name of star system? "
wait_row 2 "${p2% }"
send_text "junk"
wait_row 2 "${p2}junk"
send Escape
wait_row 2 "${p2% }"
wait_cursor 2 22
send_text "Vga"
send Left Left IC
wait_shape 2
send_text "e"
wait_row 2 "${p2}Vega"
wait_cursor 2 24
send F1 F12
send Up
wait_bells 1
send_text "!"
wait_row 2 "${p2}Ve!ga"
send BSpace
wait_row 2 "${p2}Vega"
expect_eq 1 "$(bells)" "bells after F1, F12 and Up"
send Left
wait_shape 4
send Enter

# Asteroid prefix: fourteen words fill row 3 from column 26 and wrap onto
# row 4. Edits on both rows move the text across the wrap.
p3="Prefix Name of Astroids? "
wait_row 3 "${p3% }"
words=""
for n in 01 02 03 04 05 06 07 08 09 10 11 12 13 14; do words+="word$n "; done
words=${words% }
send_text "$words"
wait_row 4 "${words:55}"
# Ctrl+Right seven times: the start of word08, the last cells of row 3.
send Home C-Right C-Right C-Right C-Right C-Right C-Right C-Right
wait_cursor 3 75
send IC
send_text "NEW"
line="${words:0:49}NEW${words:49}"
wait_row 3 "${p3}${line:0:55}"
wait_row 4 "${line:55}"
wait_cursor 3 78
# On to word11 on row 4, delete it with Del, back one word, and Backspace
# joins word09 and word10.
send C-Right C-Right C-Right
wait_cursor 4 19
send DC DC DC DC DC DC DC
line="${line:0:73}${line:80}"
wait_row 4 "${line:55}"
send C-Left
wait_cursor 4 12
send BSpace
line="${line:0:65}${line:66}"
wait_row 3 "${p3}${line:0:55}"
wait_row 4 "${line:55}"
wait_cursor 4 11
prefix=$line
# Enter from row 3 goes to row 4, where the next prompt overwrites the rest
# of the answer.
send Home
wait_cursor 3 26
send Enter
p4="How many Astriods in your solar system? "
wait_for "${p4% }"
case "$(row 4)" in
  "${p4% }"*) ;;
  *) fail "the next prompt is not on row 4: '$(row 4)'" ;;
esac
wait_cursor 4 41

# Count: a refused answer leaves insert mode on no longer. "1x" is refused;
# asked again, Home and 3 overtype the 1 of "12".
send IC
send_text "1x"
send Enter
wait_row 6 "Redo from start"
wait_row 7 "${p4% }"
wait_shape 4
send_text "12"
send Home
send_text "3"
wait_row 7 "${p4}32"
# Del at the start, then Backspace there: it deletes the character under the
# cursor.
send Home DC
wait_row 7 "${p4}2"
send BSpace
wait_row 7 "${p4% }"
send_text "1"
wait_row 7 "${p4}1"
send Enter

# Min size: Ctrl+R is Ins; Ctrl+J (a line feed from the terminal) turns
# insert mode off and is not Enter.
p5="Min size of Astroid (km)? "
wait_row 8 "${p5% }"
send_text "50"
send Home C-r
wait_shape 2
send_text "1"
wait_row 8 "${p5}150"
send C-j
wait_shape 4
send_text "2"
wait_row 8 "${p5}120"
send Enter

# Max size: Ctrl+U clears like Esc.
p6="Max size of Astroid (km)? "
wait_row 9 "${p6% }"
send_text "abc"
send C-u
wait_row 9 "${p6% }"
send_text "500"
wait_row 9 "${p6}500"
send Enter

# Min distance: Tab from position 1 enters seven blanks to the stop at 8.
p7="Min distance from star for Astroid (AU)? "
wait_row 10 "${p7% }"
send_text "2"
send Tab
wait_cursor 10 50
send_text "x"
wait_row 10 "${p7}2       x"
send BSpace
wait_cursor 10 50
send Enter

# Max distance: the comma would refuse the number; Del removes it, Ins puts
# the point in.
p8="Max distance from star for Astroid (AU)? "
wait_row 11 "${p8% }"
send_text "3,5"
send Left Left DC IC
send_text "."
wait_row 11 "${p8}3.5"
send Enter

# Max eccentricity: Ctrl+End cuts the tail; PgUp rings the bell.
p9="Max Eccentricity for Astroid orbit: 0 = circle 0.9 = elipse? "
wait_row 12 "${p9% }"
send_text "0.3xyz"
send Left Left Left C-End
wait_row 12 "${p9}0.3"
send PageUp
wait_bells 2
send Enter

# Max inclination: Right at the end appends a blank.
p10="Max Inclination of Astriod orbit: 0?to 90?? "
wait_row 13 "${p10% }"
send_text "20"
send Right
wait_cursor 13 48
send Enter

status=$(wait_exit 30)
expect_eq 0 "$status" "exit status"
[ -f home.ssc ] || fail "the run wrote no home.ssc"
grep -qF "\"$prefix 1\" \"Vega\"" home.ssc || fail "home.ssc lacks the asteroid named from the edited answers"
pass
