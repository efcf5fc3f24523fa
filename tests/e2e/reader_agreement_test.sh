#!/usr/bin/env bash
# The checker and the real reader give the same verdict on the catalogs of
# the issue's cases and of 200 random answer sets with edge values, and a
# run warns exactly when the real reader does not load its system clean
# (reader_agreement.py prints the table).
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
need python3
need_real_reader
python3 "$HERE/reader_agreement.py" "$VORNHELM" "$SSCHECK" "$WORK/corpus" 200 >table.txt
status=$?
cat table.txt
[ "$status" -eq 0 ] || fail "the readers or the warnings disagree (above)"
pass
