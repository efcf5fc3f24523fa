#!/bin/bash
# Every cell shows its byte's code page 437 glyph: a control character typed
# into an answer as its symbol, each byte of a UTF-8 character as a cell of
# its own. A terminal whose locale is not UTF-8 gets "?" for such glyphs.
. "$(dirname "$0")/lib.sh"

PROMPT="Name of SSC FILE (dont type the .ssc):? "

type_glyphs() {
  wait_row 4 "4 - Exit Program"
  send 1
  wait_row 1 "${PROMPT% }"
  send C-a C-d
  send_text "é"
  send C-z
}

start_session "$VORNHELM"
type_glyphs
# Ctrl+A, Ctrl+D, the two bytes of é (C3 A9), Ctrl+Z.
wait_row 1 "${PROMPT}☺♦├⌐→"
cursor_is 1 46

stop_session
start_session env LC_ALL=C LANG=C "$VORNHELM"
type_glyphs
wait_row 1 "${PROMPT}?????"
cursor_is 1 46
pass
