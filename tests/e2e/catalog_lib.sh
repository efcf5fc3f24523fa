# shellcheck shell=bash
# Helpers for the catalog tests: answers for each mode, a run with redirected
# input and output, and the exact bytes a run with no records appends; long
# runs in the background caught in a phase, the files a run finds, and a
# snapshot of them to compare with after the run. Source it after lib.sh.

# answers MODE NAME: the menu digit right before the first answer, then one
# answer a line. Counts of 0 keep the records out, so the bytes are fixed.
answers() {
  case "$1" in
    1) printf '1%s\nSol\nTerra\n0\n1\n2\n0\n0\n1\n1\n0\n0\nRock\n0\n1\n2\n1\n2\n0\n0\n' "$2" ;;
    2) printf '2%s\nSol\nRock\n0\n1\n2\n1\n2\n0\n0\n' "$2" ;;
    3) printf '3%s\nSol\nTerra\n0\n1\n2\n0\n0\n1\n1\n0\n0\n' "$2" ;;
  esac
}

# The catalog tests make the system of one seed, so the credit line that
# names it is known.
SEED=4321

# run_mode MODE NAME [ENV=VALUE...]: runs without a terminal in the current
# folder; the report lands in out.txt. Sets STATUS.
run_mode() {
  local mode=$1 name=$2
  shift 2
  answers "$mode" "$name" | env "$@" setsid "$VORNHELM" --seed "$SEED" >out.txt 2>err.txt
  STATUS=$?
}

RULE=$(printf '#%.0s' $(seq 84))
# credit_line SEED: the credit line of a run of that seed, 84 characters.
credit_line() {
  printf '%-82s #' "# This was created by VornhelmVer1.2 from seed $1 + its answers (--answers-of)"
}
CREDIT=$(credit_line "$SEED")
# answer_lines MODE NAME: the header's record of `answers MODE NAME`. Of
# the bytes written escaped its answers can hold only a full stop after a
# blank (the mark's blank too).
answer_lines() {
  local answer
  printf '# Answers (menu %s): vornhelm --answers-of FILE.ssc [--system K] | vornhelm --seed %s\r\n' \
    "$1" "$SEED"
  while IFS= read -r answer; do
    if [ -n "$answer" ]; then printf '#: %s\r\n' "$answer"; else printf '#:\r\n'; fi
  done < <(answers "$1" "$2" | tail -c +2 | sed -e 's/^\./%2E/' -e 's/ \./ %2E/g')
}
# banners MODE NAME: the header and trailer of one run of $SEED with
# `answers MODE NAME`, CR LF after every line.
banners() {
  printf '\r\n%s\r\n%s\r\n%s\r\n' "$RULE" "$CREDIT" "$RULE"
  answer_lines "$1" "$2"
  printf '\r\n%s\r\n%s\r\n%s\r\n' "$RULE" "$CREDIT" "$RULE"
}

# expect_report MESSAGE: the run ended through the error report with it.
expect_report() {
  expect_eq 1 "$STATUS" "exit status after '$1'"
  grep -aqF "$1 in module VORNHELM at address " out.txt ||
    fail "the report did not read '$1': $(tr -d '\r' <out.txt)"
}

# expect_bytes FILE EXPECTED-FILE WHAT
expect_bytes() {
  cmp -s "$1" "$2" || fail "$3: $1 differs from what was expected"
}

# asteroid_answers NAME STAR COUNT: mode 2 with COUNT asteroids. A record
# is about 540 bytes of work file, so a big count keeps a run in each phase
# (the work file growing, then the catalog) long enough to be caught there.
asteroid_answers() {
  printf '2%s\n%s\nRock\n%s\n1\n2\n1\n2\n0\n0\n' "$1" "$2" "$3"
}

# start_run ANSWERS-FILE [ENV=VALUE...]: a run as run_mode's, in the
# background, with every signal at its default action: a shell's background
# job starts with SIGINT and SIGQUIT ignored, and the program keeps a signal
# ignored that was ignored when it started. Sets RUN_PID; end_run waits for
# it and sets STATUS.
start_run() {
  local answers=$1
  shift
  env --default-signal "$@" setsid "$VORNHELM" --seed "$SEED" <"$answers" >out.txt 2>err.txt &
  RUN_PID=$!
  in_background "$RUN_PID"
}
end_run() {
  wait "$RUN_PID" 2>/dev/null
  STATUS=$?
}

# running PID: the process has not ended (a zombie has).
running() {
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# stopped PID: every thread of the process is stopped (SIGSTOP).
stopped() {
  local task state
  for task in /proc/"$1"/task/*/stat; do
    state=$(sed 's/.*) //' "$task" 2>/dev/null | cut -c1) || return 1
    [ "$state" = T ] || return 1
  done
}

# stop_run PID: stops the process and waits until it is stopped; false when
# it ended first.
stop_run() {
  kill -STOP "$1" 2>/dev/null || return 1
  until stopped "$1"; do
    running "$1" || return 1
    sleep 0.01
  done
}

# hold_unfinished CATALOG: stops the run start_run began, and keeps it
# stopped while its catalog is not complete (CATALOG does not end with the
# system's trailer yet), so that what the test does next comes while the
# run still has something to take back. False, with the run let go on,
# when it ended or completed its catalog first: a loaded machine may run
# all of a run before the test looks, and a signal then ends the run as
# that signal but takes nothing back.
hold_unfinished() {
  stop_run "$RUN_PID" || return 1
  if complete "$1"; then
    kill -CONT "$RUN_PID"
    return 1
  fi
}

# complete CATALOG: it ends with the trailer of a system of $SEED, as it
# does once a run has written all of its system there.
complete() {
  printf '\r\n%s\r\n%s\r\n%s\r\n' "$RULE" "$CREDIT" "$RULE" >"$WORK/trailer"
  tail -c "$(size_of "$WORK/trailer")" "$1" 2>/dev/null | cmp -s - "$WORK/trailer"
}

# release_with SIGNAL: sends it to the run hold_unfinished holds, and lets
# the run go on to take it.
release_with() {
  kill -s "$1" "$RUN_PID" && kill -CONT "$RUN_PID"
}

# size_of FILE: its length, 0 when it is missing.
size_of() {
  if [ -e "$1" ]; then stat -c %s "$1"; else echo 0; fi
}

# wait_grown PID FILE LENGTH: until FILE is longer than LENGTH bytes; false
# when the process ended first.
wait_grown() {
  local deadline=$((SECONDS + 60))
  until (($(size_of "$2") > $3)); do
    running "$1" || return 1
    ((SECONDS < deadline)) || fail "$2 never grew past $3 bytes"
    sleep 0.01
  done
}

# await_run WHAT COMMAND...: until COMMAND holds while the run started by
# start_run goes on; fails when the run ends first or 30 s pass. WHAT says
# what is awaited.
await_run() {
  local what=$1 deadline=$((SECONDS + 30))
  shift
  until "$@"; do
    running "$RUN_PID" || { end_run; fail "the run ended ($STATUS) before $what"; }
    ((SECONDS < deadline)) || fail "the run never came to $what"
    sleep 0.01
  done
}

# catch_phase PHASE COUNT [ENV=VALUE...]: starts a run of COUNT asteroids to
# home.ssc in the current folder and waits until it is in PHASE: "work"
# once the work file has grown, "rewrite" once the catalog has grown past
# its old length. False when the run ended first (STATUS is then set).
catch_phase() {
  local phase=$1 count=$2 file length
  shift 2
  if [ "$phase" = work ]; then file=mysys.txt; else file=home.ssc; fi
  length=$(size_of "$file")
  asteroid_answers home Sol "$count" >"$WORK/answers.txt"
  start_run "$WORK/answers.txt" -u COMSPEC "$@"
  wait_grown "$RUN_PID" "$file" "$length" || { end_run; return 1; }
}

# lay KIND FILE: what a run finds in FILE:
#   none   no file
#   plain  the lines of an earlier run
#   ctrlz  the same, then the Ctrl-Z at which appending starts and bytes
#          after it, within the last 128, which appending overwrites
lay() {
  case $1 in
    none) rm -f "$2" ;;
    plain) printf 'an earlier line, kept %s\r\n' 1 2 3 4 5 6 7 8 >"$2" ;;
    ctrlz) printf 'an earlier line, kept %s\r\n' 1 2 3 4 5 6 7 8 >"$2"
      printf '\032bytes after the mark\r\n' >>"$2" ;;
    *) fail "no fixture '$1'" ;;
  esac
}

# snapshot FILE...: the bytes of each file now, or that it is missing, for
# expect_as_before to compare with after the run.
snapshot() {
  SNAPSHOT=("$@")
  rm -rf "$WORK/before" && mkdir "$WORK/before" || fail "no folder for the snapshot"
  local i
  for i in "${!SNAPSHOT[@]}"; do
    if [ -e "${SNAPSHOT[$i]}" ]; then
      cp "${SNAPSHOT[$i]}" "$WORK/before/$i" || fail "cannot keep ${SNAPSHOT[$i]}"
    fi
  done
}

# expect_as_before WHAT: every file of the last snapshot holds the bytes it
# held then, and a file that was missing is missing again.
expect_as_before() {
  local i file
  for i in "${!SNAPSHOT[@]}"; do
    file=${SNAPSHOT[$i]}
    if [ -e "$WORK/before/$i" ]; then
      [ -e "$file" ] || fail "$1: $file is gone"
      cmp -s "$file" "$WORK/before/$i" ||
        fail "$1: $file ($(size_of "$file") bytes) does not hold what it held before ($(size_of "$WORK/before/$i") bytes)"
    else
      [ ! -e "$file" ] || fail "$1: $file, which the run made, is still there"
    fi
  done
}
