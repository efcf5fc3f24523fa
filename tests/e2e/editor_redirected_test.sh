#!/usr/bin/env bash
# The editing keys from redirected input: each byte is the key with its code,
# so the Ctrl letters stand in for the cursor keys (Ctrl+K Home, Ctrl+N End,
# Ctrl+] Left, Ctrl+\ Right, Ctrl+B and Ctrl+F word moves, Ctrl+E cut, Ctrl+U
# and Esc clear, Ctrl+R insert). The screen shows every answer as edited and
# each number is accepted at its prompt.
source "$(dirname "$0")/lib.sh"

{
  printf '2'
  # Catalog name: Home, Right, overtype the x.
  printf 'hxme\x0b\x1co\x0e\r'
  # Star name: Esc clears; Left twice, insert the e; Ctrl+G and Ctrl+L only
  # ring the bell, Ctrl+T does nothing.
  printf 'junk\x1bVga\x1d\x1d\x12e\x07\x0c\x14\r'
  # Prefix: a line that wraps past column 80, words inserted in its middle,
  # the tail cut, and Ctrl+A entered as a character.
  printf 'alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi\x0b\x06\x06\x12new \x0e'
  printf '\x02\x02\x05pi\x01\r'
  # Count: refused with insert mode on; asked again, the edit starts in
  # overtype, so Home and 2 give 21 (insert would give the refused 2x1).
  printf '\x129x\rx1\x0b2\r'
  # Min size: Backspace at the start deletes the character under the cursor.
  printf 'x150\x0b\x08\r'
  # Max size: Ctrl+U clears.
  printf 'abc\x15500\r'
  # Min distance: Tab enters the blanks to the stop at 8.
  printf '2\t\r'
  # Max distance: Left twice, Backspace removes the x, insert the point.
  printf '3x5\x1d\x08\x12.\r'
  # Max eccentricity: Ctrl+E cuts from the cursor.
  printf '0.3xyz\x1d\x1d\x1d\x05\r'
  # Max inclination: Ctrl+\ at the end appends a blank.
  printf '20\x1c\r'
} >"$WORK/answers"

start_session bash -c 'exec "$0" <"$1"' "$VORNHELM" "$WORK/answers"
status=$(wait_exit 30)
expect_eq 0 "$status" "exit status"

prefix="alpha beta new gamma delta epsilon zeta eta theta iota kappa lambda mu pi"
prefix+=$'\xe2\x98\xba'  # byte 1 as its glyph, U+263A in UTF-8
expect_eq "Name of SSC FILE (dont type the .ssc):? home" "$(row 1)" "row 1"
expect_eq "Name of star system? Vega" "$(row 2)" "row 2"
# Row 3 ends in the blank after "iota", which row() trims.
expect_eq "Prefix Name of Astroids? ${prefix:0:54}" "$(row 3)" "row 3"
expect_eq "${prefix:55}" "$(row 4)" "row 4 (the cut tail blanked)"
expect_eq "How many Astriods in your solar system? 9x" "$(row 5)" "row 5"
expect_eq "Redo from start" "$(row 7)" "row 7"
expect_eq "How many Astriods in your solar system? 21" "$(row 8)" "row 8"
expect_eq "Min size of Astroid (km)? 150" "$(row 9)" "row 9"
expect_eq "Max size of Astroid (km)? 500" "$(row 10)" "row 10"
expect_eq "Min distance from star for Astroid (AU)? 2" "$(row 11)" "row 11"
expect_eq "Max distance from star for Astroid (AU)? 3.5" "$(row 12)" "row 12"
expect_eq "Max Eccentricity for Astroid orbit: 0 = circle 0.9 = elipse? 0.3" "$(row 13)" "row 13"
expect_eq "Max Inclination of Astriod orbit: 0?to 90?? 20" "$(row 14)" "row 14"
expect_eq "" "$(row 15)" "row 15"
if [ -f home.ssc ]; then
  grep -qF "Vega" home.ssc || fail "home.ssc lacks the star named from the edited answer"
fi
pass
