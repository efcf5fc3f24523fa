#!/usr/bin/env bash
# SIGTERM during the rewrite ends the run with status 143 and loses nothing:
# the catalog keeps its old bytes and the lines appended so far, and the
# work file stays whole. A big leftover work file keeps the run in the
# rewrite long enough to be caught there.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"

WORK_LINE='     Eccentricity .25 '
CATALOG_LINE='     Eccentricity 0.25 '
printf 'old catalog line\r\n' >old.txt

# lines TEXT COUNT: the text COUNT times, each with CR LF.
lines() { yes "$1" | head -n "$2" | sed 's/$/\r/'; }

caught=""
for count in 4000000 16000000; do
  rm -rf run && mkdir run && cd run || fail "no run folder"
  lines "$WORK_LINE" "$count" >mysys.txt
  cp mysys.txt leftover.txt
  cp ../old.txt home.ssc
  answers 3 home | env -u COMSPEC setsid "$VORNHELM" --seed "$SEED" >out.txt 2>err.txt &
  pid=$!
  old_size=$(stat -c %s home.ssc)
  deadline=$((SECONDS + 60))
  while kill -0 "$pid" 2>/dev/null && (($(stat -c %s home.ssc) <= old_size)); do
    ((SECONDS < deadline)) || fail "the rewrite never started"
    sleep 0.01
  done
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  STATUS=$?
  if [ "$STATUS" = 143 ]; then
    caught=yes
    break
  fi
  expect_eq 0 "$STATUS" "exit status of a run that ended before the signal"
  cd "$WORK" || fail "no work folder"
done
[ -n "$caught" ] || fail "no run was caught in its rewrite"

cmp -s -n "$(stat -c %s ../old.txt)" home.ssc ../old.txt || fail "the catalog lost old bytes"
appended=$(($(stat -c %s home.ssc) - $(stat -c %s ../old.txt)))
((appended > 0)) || fail "nothing was appended before the signal"
tail -c +"$(($(stat -c %s ../old.txt) + 1))" home.ssc |
  cmp -s - <(lines "$CATALOG_LINE" "$count" | head -c "$appended") ||
  fail "the appended bytes are not the converted work file's first $appended bytes"
((appended < $(stat -c %s leftover.txt))) || fail "the whole work file was copied"
banners >banners.txt
cat leftover.txt banners.txt | cmp -s - mysys.txt || fail "the work file was not kept whole"
pass
