#!/usr/bin/env bash
# SIGTERM ends a run within a second even while it waits: on a write that
# blocks (the catalog is a FIFO nobody reads), on a work file that never
# ends (/dev/zero), and on an interpreter that
# takes its time deleting the work file, whether the interpreter ends on the
# signal passed on to it or ignores it. The blocked run takes its work file
# back; the interpreter's run had its catalog complete and keeps it, and
# removes its spent work file itself.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"
need mkfifo

# signal_to_exit: sends SIGTERM to the run, waits for its end (STATUS) and
# leaves in TOOK the milliseconds from the signal to the end. A run still
# there after ten seconds is killed.
signal_to_exit() {
  local start=${EPOCHREALTIME/./}
  kill -TERM "$RUN_PID"
  while running "$RUN_PID"; do
    TOOK=$(((${EPOCHREALTIME/./} - start) / 1000))
    if ((TOOK > 10000)); then
      kill -KILL "$RUN_PID"
      fail "the run was still there ten seconds after SIGTERM"
    fi
    sleep 0.005
  done
  TOOK=$(((${EPOCHREALTIME/./} - start) / 1000))
  end_run
}

# expect_within_second WHAT
expect_within_second() {
  echo "$1: ${TOOK} ms from SIGTERM to the end"
  ((TOOK < 1000)) || fail "$1 took ${TOOK} ms from SIGTERM to the end"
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
signal_to_exit
expect_eq 143 "$STATUS" "exit status after SIGTERM on a blocked write"
expect_within_second "a write blocked on a FIFO"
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
signal_to_exit
expect_eq 143 "$STATUS" "exit status after SIGTERM while /dev/zero is read"
expect_within_second "a work file that never ends"
[ ! -e home.ssc ] || fail "the catalog made while /dev/zero was read was left behind"
expect_eq /dev/zero "$(readlink mysys.txt)" "the work file's link after the run"
cd "$WORK" || fail "no work folder"

# --- A slow interpreter ----------------------------------------------------------
# It notes its process ids, then sleeps without deleting anything; the one
# that ignores SIGTERM outlives the run and is ended here afterwards.
cat >ends-on-term <<'SCRIPT'
#!/bin/sh
echo $$ >interpreter.pid
exec sleep 10
SCRIPT
cat >ignores-term <<'SCRIPT'
#!/bin/sh
trap '' TERM
sleep 10 &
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
  signal_to_exit
  expect_eq 143 "$STATUS" "exit status after SIGTERM while $interpreter runs"
  expect_within_second "an interpreter that ${interpreter//-/ }"
  read -r child sleeper <interpreter.pid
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
