#!/usr/bin/env bash
# Every signal whose default action ends the process ends a run with status
# 128 + N in whichever phase it comes, and takes back what the run began:
# the work file and the catalog hold the bytes they held before the run,
# and a file the run made is gone. A signal that was ignored when the
# program started stays ignored.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"

# fresh: an empty folder to run in, entered.
fresh() {
  cd "$WORK" && rm -rf run && mkdir run && cd run || fail "no run folder"
}

# The signal, the phase it comes in, what the run finds in the work file
# and in the catalog (catalog_lib.sh's lay).
while read -r signal phase work catalog; do
  number=$(kill -l "$signal") || fail "no signal $signal here"
  caught=""
  # The signal comes while the run is held in its phase, its catalog not
  # yet complete. A run that completed its catalog before it could be
  # caught is tried again with more asteroids.
  for count in 100000 400000; do
    fresh
    lay "$work" mysys.txt
    lay "$catalog" home.ssc
    snapshot mysys.txt home.ssc
    catch_phase "$phase" "$count" || continue
    hold_unfinished home.ssc || { end_run; continue; }
    release_with "$signal"
    end_run
    caught=yes
    break
  done
  [ -n "$caught" ] || fail "no run was caught in its $phase phase for SIG$signal"
  expect_eq $((128 + number)) "$STATUS" "exit status after SIG$signal in the $phase phase"
  expect_as_before "SIG$signal in the $phase phase (work file $work, catalog $catalog)"
  [ ! -s out.txt ] || fail "SIG$signal: the run wrote $(cat out.txt)"
done <<'SIGNALS'
HUP     work     none   ctrlz
HUP     rewrite  plain  ctrlz
INT     work     plain  none
INT     rewrite  none   ctrlz
QUIT    work     ctrlz  plain
QUIT    rewrite  ctrlz  none
TERM    work     none   none
TERM    rewrite  none   plain
PIPE    work     plain  ctrlz
PIPE    rewrite  plain  plain
ALRM    work     none   plain
ALRM    rewrite  ctrlz  ctrlz
USR1    work     ctrlz  ctrlz
USR1    rewrite  none   none
USR2    work     none   ctrlz
USR2    rewrite  plain  none
IO      work     none   ctrlz
PROF    work     plain  plain
VTALRM  work     none   ctrlz
XCPU    work     ctrlz  none
XFSZ    work     none   ctrlz
PWR     work     none   plain
STKFLT  work     none   ctrlz
RTMIN   work     plain  ctrlz
RTMAX   work     none   ctrlz
SIGNALS

# Files are taken back through the folder the run opened them in: the
# run's folder renamed in the work phase, or the folder a link in the
# catalog's name led to swapped for another in the rewrite, changes
# nothing the signal's ending takes back.
caught=""
for count in 100000 400000; do
  fresh
  mkdir run && cd run || fail "no folder for the run"
  lay ctrlz home.ssc
  snapshot mysys.txt home.ssc
  catch_phase work "$count" || continue
  hold_unfinished home.ssc || { end_run; continue; }
  mv "$WORK/run/run" "$WORK/run/moved"
  release_with TERM
  end_run
  caught=yes
  break
done
[ -n "$caught" ] || fail "no run was caught in its work phase to rename its folder"
expect_eq 143 "$STATUS" "exit status after SIGTERM in a folder renamed meanwhile"
cd "$WORK/run/moved" || fail "the renamed folder is gone"
expect_as_before "SIGTERM in a folder renamed meanwhile"
[ -z "$(find . -name '*-journal')" ] || fail "a journal was left in the renamed folder"

# The catalog the run makes in a/ goes, and b/'s stays as it was.
caught=""
for count in 100000 400000; do
  fresh
  mkdir a b && ln -s a link
  lay none a/home.ssc
  lay plain b/home.ssc
  snapshot a/home.ssc b/home.ssc mysys.txt
  asteroid_answers 'link\home' Sol "$count" >"$WORK/answers.txt"
  start_run "$WORK/answers.txt" -u COMSPEC
  wait_grown "$RUN_PID" a/home.ssc "$(size_of a/home.ssc)" || { end_run; continue; }
  hold_unfinished a/home.ssc || { end_run; continue; }
  ln -sfn b link
  release_with TERM
  end_run
  caught=yes
  break
done
[ -n "$caught" ] || fail "no run was caught in its rewrite to swap its catalog's link"
expect_eq 143 "$STATUS" "exit status after SIGTERM with the catalog's link swapped"
expect_as_before "SIGTERM with the catalog's link swapped meanwhile"

# A signal ignored at the start stays ignored: the run goes on to its end.
fresh
lay ctrlz home.ssc
catch_phase work 100000 --ignore-signal=USR1 || fail "the run ended before SIGUSR1 could be sent"
# The optimised program may well end within a fraction of a second of the
# signal, so what shows that it was ignored is the status and the catalog.
{ running "$RUN_PID" && kill -s USR1 "$RUN_PID"; } || fail "the run ended before SIGUSR1 could be sent"
end_run
expect_eq 0 "$STATUS" "exit status with SIGUSR1 ignored"
[ ! -e mysys.txt ] || fail "the run with SIGUSR1 ignored left its work file"
(($(size_of home.ssc) > 50000000)) || fail "the run with SIGUSR1 ignored wrote no whole catalog"
pass
