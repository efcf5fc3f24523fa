#!/bin/bash
# Ctrl+C while the system is written, in the work phase or in the rewrite,
# breaks the run before it ends: "*Break*" on the cursor's row (the
# progress line gone), the closing request, status 130 after a key, and the
# work file and the catalog as they were before the run. Other keys typed
# meanwhile are passed over, and with the answers from a file a Ctrl-C
# among them breaks nothing. How soon the break shows is
# bench/break_to_screen.sh's to measure.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"

# Mode 2 asks ten questions: after the last Enter the cursor stands on row
# 11, where the progress line and the break show.
ROW=11
start_shell

# --- Answers from a file ---------------------------------------------------------
# The screen is on the terminal, the keys come from the file: the Ctrl-C
# bytes behind the last answer are not a break. Its catalog is what the
# typed run below must write too.
asteroid_answers home Sol 100000 >answers.txt
printf '\003\003\003' >>answers.txt
shell_run "./vh --seed $SEED <answers.txt"
expect_eq 0 "$(wait_exit 120)" "status with Ctrl-C bytes in the answers from a file"
mv home.ssc system.txt

# --- Letters typed while it writes ------------------------------------------------
shell_run "./vh --seed $SEED"
wait_row 4 "4 - Exit Program"
send 2
answer_prompts home Sol Rock 100000 1 2 1 2 0 0
pid=$(program_pid)
wait_grown "$pid" mysys.txt 0 || fail "the run ended before its work file grew"
send_text "qx y"
send Enter Escape
running "$pid" || fail "the run ended before the keys were typed"
expect_eq 0 "$(wait_exit 120)" "status after letters typed while writing"
expect_bytes home.ssc system.txt "catalog of the run that letters were typed into"
# The letters were read and dropped, not left for the shell.
wait_row "$ROW" '$'
rm home.ssc

# --- Ctrl+C -----------------------------------------------------------------------
# break_shows: presses Ctrl+C and waits for "*Break*" on the cursor's row;
# leaves in TOOK the milliseconds from the key to the break on the screen.
# False when the run ended normally first: a break it never saw.
break_shows() {
  local start=${EPOCHREALTIME/./}
  send C-c
  local deadline=$((SECONDS + PATIENCE))
  until [ "$(row "$ROW")" = "*Break*" ]; do
    [ "$(cat "$WORK/status" 2>/dev/null)" != 0 ] || return 1
    ((SECONDS < deadline)) || fail "no *Break* on row $ROW after Ctrl+C"
    sleep 0.02
  done
  TOOK=$(((${EPOCHREALTIME/./} - start) / 1000))
}

# The phase Ctrl+C comes in, the asteroid counts to try (a run that ends
# before it is caught is tried again with more), what the run finds in the
# work file and in the catalog.
while read -r phase counts work catalog; do
  caught=""
  for count in ${counts//,/ }; do
    lay "$work" mysys.txt
    lay "$catalog" home.ssc
    snapshot mysys.txt home.ssc
    shell_run "./vh --seed $SEED"
    wait_row 4 "4 - Exit Program"
    send 2
    answer_prompts home Sol Rock "$count" 1 2 1 2 0 0
    pid=$(program_pid)
    if [ "$phase" = work ]; then
      # Long enough for the progress line, which the break must take away.
      wait_for "Writing home.ssc: " 30
    else
      wait_grown "$pid" home.ssc "$(size_of home.ssc)" || { wait_exit >/dev/null; continue; }
    fi
    break_shows || continue
    caught=yes
    break
  done
  [ -n "$caught" ] || fail "no run was caught in its $phase phase"
  echo "Ctrl+C in the $phase phase: *Break* showed after $TOOK ms"
  wait_row $((ROW + 1)) "Hit any key to return to system"
  expect_eq 130 "$(press_until_exit x)" "status after Ctrl+C in the $phase phase"
  expect_as_before "Ctrl+C in the $phase phase (work file $work, catalog $catalog)"
done <<'PHASES'
work     1000000        none   ctrlz
rewrite  100000,400000  plain  ctrlz
PHASES
pass
