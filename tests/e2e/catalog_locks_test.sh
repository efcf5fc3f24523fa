#!/usr/bin/env bash
# A run holds a lock on the work file and on the catalog while it uses
# them. A run that finds either locked ends with "Permission denied" before
# it writes a byte there and takes back what it wrote elsewhere; the lock
# goes with the process, so a killed run leaves none. Two runs that overlap,
# in one folder or in two folders appending to one catalog, never mix their
# records: each writes its whole system, or is refused and changes nothing.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"
need flock

# fresh FOLDER: an empty folder, entered.
fresh() {
  cd "$WORK" && rm -rf "$1" && mkdir "$1" && cd "$1" || fail "no folder $1"
}

# --- A lock another process holds ------------------------------------------------
# hold_lock FILE: a process of its own holds an exclusive lock on FILE (made
# when missing) until it is ended; sets HOLDER.
HOLDER=""
trap '[ -z "$HOLDER" ] || kill "$HOLDER" 2>/dev/null; cleanup' EXIT
hold_lock() {
  rm -f "$WORK/lock-taken"
  (exec 9<>"$1" && flock -x 9 && touch "$WORK/lock-taken" && exec sleep 60) &
  HOLDER=$!
  local deadline=$((SECONDS + PATIENCE))
  until [ -e "$WORK/lock-taken" ]; do
    ((SECONDS < deadline)) || fail "no lock could be taken on $1"
    sleep 0.01
  done
}
release_lock() {
  kill "$HOLDER" && wait "$HOLDER" 2>/dev/null
  HOLDER=""
}

# The file locked, what the run finds in the work file and in the catalog.
while read -r locked work catalog; do
  fresh held
  lay "$work" mysys.txt
  lay "$catalog" home.ssc
  if [ "$locked" = work ]; then hold_lock mysys.txt; else hold_lock home.ssc; fi
  snapshot mysys.txt home.ssc
  run_mode 3 home -u COMSPEC
  expect_report "Permission denied"
  expect_as_before "a locked $locked file (work file $work, catalog $catalog)"
  release_lock
done <<'LOCKED'
work     plain  ctrlz
work     ctrlz  none
catalog  none   ctrlz
catalog  ctrlz  plain
LOCKED

# --- A killed run leaves no lock ---------------------------------------------------
# SIGKILL in the work phase, then a run in the same folder; SIGKILL in the
# rewrite, then a run from another folder to the same catalog. The next run
# is not refused, and it first undoes what the killed one began, through
# the journal beside the killed run's work file or beside the catalog: the
# catalog holds its old lines and the new system, and no file of the
# killed run is left.
for phase in work rewrite; do
  caught=""
  # Held in its phase, its catalog not yet complete, when SIGKILL comes; a
  # run that completed it first is tried again with more asteroids.
  for count in 100000 400000; do
    fresh killed
    lay plain home.ssc
    cp home.ssc "$WORK/old.ssc"
    catch_phase "$phase" "$count" || continue
    hold_unfinished home.ssc || { end_run; continue; }
    release_with KILL
    end_run
    caught=yes
    break
  done
  [ -n "$caught" ] || fail "no run was caught in its $phase phase for SIGKILL"
  expect_eq 137 "$STATUS" "exit status after SIGKILL"
  if [ "$phase" = work ]; then name=home; else fresh next && name='..\killed\home'; fi
  banners 3 "$name" >"$WORK/one.txt"
  cat "$WORK/old.ssc" "$WORK/one.txt" >"$WORK/after.txt"
  run_mode 3 "$name" -u COMSPEC
  expect_eq 0 "$STATUS" "exit status of a run after one killed in its $phase phase"
  expect_bytes "$WORK/killed/home.ssc" "$WORK/after.txt" \
    "the catalog after a run killed in its $phase phase and the next"
  grep -q "^vornhelm: undid a run that was killed" err.txt ||
    fail "the run after one killed in its $phase phase did not say what it undid: $(cat err.txt)"
  if [ "$phase" = rewrite ]; then
    # A journal takes back only the file beside it: the killed run's work
    # file waits in its own folder for the next run there.
    left=$(find "$WORK/killed" -name 'mysys.txt*' | sort | tr '\n' ' ')
    expect_eq "$WORK/killed/mysys.txt $WORK/killed/mysys.txt-journal " "$left" \
      "what the killed run left in its own folder"
    cd "$WORK/killed" || fail "no folder killed"
    run_mode 3 home -u COMSPEC
    expect_eq 0 "$STATUS" "exit status of the next run in the killed run's folder"
    grep -q "^vornhelm: undid a run that was killed.*removed $WORK/killed/mysys.txt" err.txt ||
      fail "the run in the killed run's folder did not say it removed its work file: $(cat err.txt)"
    rm out.txt err.txt
  fi
  left=$(find "$WORK/killed" "$PWD" -name 'mysys.txt*' -o -name '*-journal')
  [ -z "$left" ] || fail "files of the killed run or the next were left: $left"
done

# --- Two runs at once -------------------------------------------------------------
# Alpha is long; Beta is short or as long. What each run writes alone is
# known from a run on its own, as the seed is fixed; its header records the
# catalog name it was given, so the run alone gets the same name.
LONG=60000
# system_of STAR COUNT FOLDERS NAME: Alpha's or Beta's system in the trials
# in one folder or two, where it runs in a/ or b/ (or shared/, for one
# folder) and names its catalog NAME, which leads to shared/home.ssc.
system_of() {
  local alone="alone-$1-$2-$3" folder=shared
  fresh "$alone"
  mkdir a b shared && ln -s ../shared b/link
  [ "$3" = one ] || { [ "$1" = Alpha ] && folder=a || folder=b; }
  asteroid_answers "$4" "$1" "$2" >answers.txt
  (cd "$folder" && env -u COMSPEC setsid "$VORNHELM" --seed "$SEED" <../answers.txt >../out.txt 2>&1) ||
    fail "the run of $1 alone failed: $(cat out.txt)"
  mv shared/home.ssc "$WORK/system-$1-$2-$3.txt"
}
system_of Alpha "$LONG" one home
system_of Beta 1000 one home
system_of Beta "$LONG" one home
system_of Alpha "$LONG" two '..\shared\home'
system_of Beta 1000 two 'link\home'
system_of Beta "$LONG" two 'link\home'
lay plain "$WORK/old.txt"

# start_in FOLDER NAME STAR COUNT: a run in FOLDER to catalog NAME; its
# report goes to $WORK/STAR.out. Sets STARTED to its process id.
start_in() {
  asteroid_answers "$2" "$3" "$4" >"$WORK/$3.answers"
  (cd "$WORK/$1" && exec env --default-signal -u COMSPEC setsid "$VORNHELM" --seed "$SEED" \
    <"$WORK/$3.answers" >"$WORK/$3.out" 2>&1) &
  STARTED=$!
  in_background "$STARTED"
}

# expect_whole_or_refused STAR STATUS: the run ended normally, or was
# refused with "Permission denied".
expect_whole_or_refused() {
  case $2 in
    0) ;;
    1) grep -aqF "Permission denied in module VORNHELM" "$WORK/$1.out" ||
      fail "$1 failed, but not for a lock: $(tr -d '\r' <"$WORK/$1.out")" ;;
    *) fail "$1 ended with status $2" ;;
  esac
}

# The folders, when Beta starts, Beta's count, and what Beta must get while
# Alpha still runs as it ends: "refused", or "either" outcome. In one folder
# both use one work file; in two they reach one catalog by other names.
overlapped_refused=0
for trial in 1 2; do
  while read -r where start beta_count beta_must; do
    fresh shared
    cp "$WORK/old.txt" home.ssc
    if [ "$where" = one ]; then
      cd "$WORK" && rm -rf a b && ln -s shared a && ln -s shared b
      alpha_name=home beta_name=home alpha_work=shared/mysys.txt folders="one folder" trial_of=one
    else
      fresh a && fresh b && ln -s ../shared link
      alpha_name='..\shared\home' beta_name='link\home' alpha_work=a/mysys.txt folders="two folders"
      trial_of=two
    fi
    cd "$WORK" || fail "no work folder"
    start_in a "$alpha_name" Alpha "$LONG"
    alpha=$STARTED
    # Caught in its phase, its catalog not yet complete, Alpha is held
    # there, stopped, while Beta runs. A loaded machine may run all of Alpha
    # before it is caught: Beta then runs after it, and the count of
    # overlaps below says whether any trial overlapped at all.
    held=""
    case $start in
      together) ;;
      alpha-work) wait_grown "$alpha" "$alpha_work" 0 && stop_run "$alpha" && held=yes ;;
      alpha-rewrite) wait_grown "$alpha" shared/home.ssc "$(size_of old.txt)" &&
        stop_run "$alpha" && held=yes ;;
    esac
    if [ -n "$held" ] && complete shared/home.ssc; then
      kill -CONT "$alpha"
      held=""
    fi
    start_in b "$beta_name" Beta "$beta_count"
    wait "$STARTED"
    beta_status=$?
    if [ "$start" = together ]; then
      running "$alpha" && alpha_outlived=yes || alpha_outlived=""
    else
      alpha_outlived=$held
    fi
    [ -z "$held" ] || kill -CONT "$alpha"
    wait "$alpha"
    alpha_status=$?
    what="trial $trial, $folders, Beta ($beta_count) started $start"
    echo "$what: Alpha $alpha_status, Beta $beta_status"
    expect_whole_or_refused Alpha "$alpha_status"
    expect_whole_or_refused Beta "$beta_status"
    if [ -n "$alpha_outlived" ] && [ "$beta_must" = refused ]; then
      expect_eq 1 "$beta_status" "Beta's status in $what, while Alpha held the file"
      overlapped_refused=$((overlapped_refused + 1))
    fi
    alpha_system=$WORK/system-Alpha-$LONG-$trial_of.txt
    beta_system=$WORK/system-Beta-$beta_count-$trial_of.txt
    case $alpha_status$beta_status in
      00) cat old.txt "$alpha_system" "$beta_system" | cmp -s - shared/home.ssc ||
        cat old.txt "$beta_system" "$alpha_system" | cmp -s - shared/home.ssc ||
        fail "$what: both ended normally, but the catalog is not the old one and both systems" ;;
      01) cat old.txt "$alpha_system" | cmp -s - shared/home.ssc ||
        fail "$what: the catalog is not the old one and Alpha's system" ;;
      10) cat old.txt "$beta_system" | cmp -s - shared/home.ssc ||
        fail "$what: the catalog is not the old one and Beta's system" ;;
      11) fail "$what: both runs were refused" ;;
    esac
    for folder in shared a b; do
      [ ! -e "$folder/mysys.txt" ] || fail "$what: a work file was left in $folder"
    done
  done <<'TRIALS'
one  alpha-work     1000   refused
one  together       60000  either
two  alpha-rewrite  1000   refused
two  alpha-work     1000   either
two  together       60000  either
TRIALS
done
# Without an overlap the trials above would prove nothing about locks.
((overlapped_refused > 0)) || fail "Alpha never outlived a Beta that started while it held a file"
pass
