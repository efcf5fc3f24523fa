#!/usr/bin/env bash
# SIGTERM ends a run even while it waits: on a write that blocks (the
# catalog is a FIFO nobody reads), on a work file that never ends
# (/dev/zero), and on an interpreter that takes its time deleting the work
# file, whether the interpreter ends on the signal passed on to it or
# ignores it. Each of these waits would last for ever, or for minutes, so a
# run still there 30 seconds after the signal did not see it; how soon it
# ends is bench/signal_to_exit.sh's to measure. The blocked run takes its
# work file back; the interpreter's run had its catalog complete and keeps
# it, and removes its spent work file itself.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"
need mkfifo

# signal_to_exit WHAT: sends SIGTERM to the run and waits for its end
# (STATUS). A run still there 30 seconds later is killed, and fails: far
# more than a loaded machine takes to end one that saw the signal.
signal_to_exit() {
  local start=${EPOCHREALTIME/./} took
  kill -TERM "$RUN_PID"
  while running "$RUN_PID"; do
    took=$(((${EPOCHREALTIME/./} - start) / 1000))
    if ((took > 30000)); then
      kill -KILL "$RUN_PID"
      fail "$1: the run was still there 30 seconds after SIGTERM"
    fi
    sleep 0.005
  done
  took=$(((${EPOCHREALTIME/./} - start) / 1000))
  echo "$1: ${took} ms from SIGTERM to the end"
  end_run
}

# --- A write that blocks -------------------------------------------------------
# 300 asteroids are about 160 kB, more than a pipe holds. The run opens the
# FIFO for reading and writing, so the open does not wait, and its writes
# stop once the pipe is full.
mkdir fifo && cd fifo || fail "no folder for the FIFO"
mkfifo home.ssc
asteroid_answers home Sol 300 >answers.txt
start_run answers.txt -u COMSPEC
# in_catalog_write: one of the run's threads (the run's own, or the one
# that writes a long file's blocks) sits in write(2) on the FIFO.
in_catalog_write() {
  local task call descriptor rest
  for task in /proc/"$RUN_PID"/task/*; do
    read -r call descriptor rest <"$task/syscall" 2>/dev/null || continue
    [ "$call" = 1 ] && [ "$(readlink "/proc/$RUN_PID/fd/$((descriptor))")" = "$PWD/home.ssc" ] &&
      return 0
  done
  return 1
}
# Still there 0.2 s later: the write blocks, it is not one passing by.
blocked_in_catalog_write() { in_catalog_write && sleep 0.2 && in_catalog_write; }
await_run "its write to the FIFO blocked" blocked_in_catalog_write
signal_to_exit "a write blocked on a FIFO"
expect_eq 143 "$STATUS" "exit status after SIGTERM on a blocked write"
[ ! -e mysys.txt ] || fail "the work file of the blocked run was left behind"
[ -p home.ssc ] || fail "the FIFO is no longer a FIFO"
cd "$WORK" || fail "no work folder"

# --- A work file that never ends ------------------------------------------------
# /dev/zero as the work file: the rewrite reads NULs, which make no line,
# for ever, and still sees the signal at once. The catalog it made goes.
mkdir zero && cd zero || fail "no folder for /dev/zero"
ln -s /dev/zero mysys.txt
answers 3 home >answers.txt
start_run answers.txt -u COMSPEC
await_run "its rewrite of /dev/zero" test -e home.ssc
signal_to_exit "a work file that never ends"
expect_eq 143 "$STATUS" "exit status after SIGTERM while /dev/zero is read"
[ ! -e home.ssc ] || fail "the catalog made while /dev/zero was read was left behind"
expect_eq /dev/zero "$(readlink mysys.txt)" "the work file's link after the run"
cd "$WORK" || fail "no work folder"

# --- A slow interpreter ----------------------------------------------------------
# It notes its process ids, then sleeps for five minutes without deleting
# anything, longer than the run may take to end: a run that waited for it
# fails. The one that ignores SIGTERM outlives the run and is ended here
# afterwards; should the test fail first, both are ended with it.
cat >ends-on-term <<'SCRIPT'
#!/bin/sh
echo $$ >interpreter.pid
exec sleep 300
SCRIPT
cat >ignores-term <<'SCRIPT'
#!/bin/sh
trap '' TERM
sleep 300 &
echo $$ $! >interpreter.pid
wait
SCRIPT
chmod +x ends-on-term ignores-term
banners 3 home >one.txt
printf 'an earlier line, kept\r\n' >old.txt
cat old.txt one.txt >complete.txt
answers 3 home >answers.txt
for interpreter in ends-on-term ignores-term; do
  rm -rf slow && mkdir slow && cd slow || fail "no folder for the interpreter"
  cp ../old.txt home.ssc
  start_run ../answers.txt "COMSPEC=$WORK/$interpreter"
  await_run "$interpreter started" test -s interpreter.pid
  read -r child sleeper <interpreter.pid
  in_background "$child"
  [ -z "$sleeper" ] || in_background "$sleeper"
  signal_to_exit "an interpreter that ${interpreter//-/ }"
  expect_eq 143 "$STATUS" "exit status after SIGTERM while $interpreter runs"
  if [ "$interpreter" = ends-on-term ]; then
    ! kill -0 "$child" 2>/dev/null || fail "the interpreter did not get SIGTERM"
  else
    kill -0 "$child" 2>/dev/null || fail "the interpreter that ignores SIGTERM is gone"
    kill -KILL "$child" "$sleeper" 2>/dev/null
  fi
  expect_bytes home.ssc ../complete.txt "catalog after SIGTERM while $interpreter runs"
  [ ! -e mysys.txt ] || fail "the spent work file stayed after SIGTERM while $interpreter runs"
  cd "$WORK" || fail "no work folder"
done
pass
