#!/usr/bin/env bash
# The checker and the real reader give the same verdict on the fixtures (the
# worked records, the real reader's own) and on the catalogs of the named
# cases and of 200 random answer sets with edge values, and a run warns
# exactly when the real reader does not load its system clean
# (reader_agreement.py prints the table).
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
need python3
need_real_reader
# A "~" line of the worked records stands for a value they leave open: any
# number within the ellipse will do.
FIXTURES=$HERE/../fixtures/worked_examples
sed 's/^~\(.*\) -?\[0-9\].*$/\1 0.5 /' "$FIXTURES/planets.expected" >planets.ssc
cp "$FIXTURES/asteroids.expected" asteroids.ssc
fixtures=(planets.ssc asteroids.ssc)
if [ -d "${REAL_READER:-}/fixtures" ]; then
  fixtures+=("$REAL_READER"/fixtures/*.ssc)
else
  skip_part "the real reader's own fixtures are not at hand"
fi
python3 "$HERE/reader_agreement.py" "$VORNHELM" "$SSCHECK" "$WORK/corpus" 200 "${fixtures[@]}" >table.txt
status=$?
cat table.txt
[ "$status" -eq 0 ] || fail "the readers or the warnings disagree (above)"
pass
