#!/usr/bin/env bash
# A killed run changes nothing either. SIGKILL comes at points chosen
# exactly, not at moments that race the file sizes: a shim preloaded into
# the run (kill_point_shim.c) strikes once a given byte of a file is
# written (the work file, either journal, the catalog), or before or after
# a given sync, the interpreter's deletion or a journal's removal; and also
# in the next run, while it puts the killed one back. The points in the
# files and between them are tried as the run converts the work file while
# it writes it, and again kept to two CPUs, where it converts it after. After each kill a
# normal run in the same folder, then the reader's rules on the catalog: it
# loads clean, holds the old system and the new one whole, the killed one
# whole or not at all, nothing twice, and no file of the killed run is
# left. At the end a table: the points tried in each phase, the catalogs
# whole afterwards, the systems found twice (0). Every row runs with the
# work file punched out a page at a time behind the rewrite, so each kill
# finds holes in the killed run's part of it; and one kill after the
# catalog is complete leaves the holed work file without its journal, as a
# folder copied without it would: the run after must not copy it.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"
need gcc python3
SHIM=$WORK/kill_point.so
gcc -O2 -shared -fPIC -o "$SHIM" "$HERE/kill_point_shim.c" -ldl || fail "the kill-point shim did not build"
READER=$HERE/catalog_reader.py
# The shim comes first in the list, ahead of the sanitizer's own library.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0"
# The shim counts the bytes handed to write(2) and pwrite(2); those a block
# thread hands over through io_uring it would never see, so the runs write
# through write(2), wherever the file system would take io_uring's writes.
export VORNHELM_BLOCK_WRITES=write
# A page at a time, so that a run of a few hundred asteroids punches dozens
# of holes.
export VORNHELM_PUNCH_STEP=4096

# The systems: Alpha is in the catalog before, Delta in a whole leftover
# work file, Beta is the run killed, Gamma the run after it.
# answers_for STAR COUNT: mode 2, the catalog home, asteroids named after
# the star's first letter.
answers_for() {
  printf '2home\n%s\n%s\n%s\n1\n2\n1\n2\n0\n0\n' "$1" "${1:0:1}" "$2"
}
cat >"$WORK/keep" <<'SCRIPT'
#!/bin/sh
cp mysys.txt kept.txt && rm mysys.txt
SCRIPT
chmod +x "$WORK/keep"
# system STAR COUNT: its catalog alone, and its work file, kept aside.
system() {
  mkdir "$WORK/alone-$1" && cd "$WORK/alone-$1" || fail "no folder for $1 alone"
  answers_for "$1" "$2" >answers.txt
  env COMSPEC="$WORK/keep" setsid "$VORNHELM" --seed "$SEED" <answers.txt >out.txt 2>&1 ||
    fail "the run of $1 alone failed: $(cat out.txt)"
  cp home.ssc "$WORK/$1.ssc" && cp kept.txt "$WORK/$1.work"
  cd "$WORK" || fail "no work folder"
}
system Alpha 30
system Delta 20
system Beta 300
system Gamma 25
answers_for Beta 300 >"$WORK/Beta.answers"
answers_for Gamma 25 >"$WORK/Gamma.answers"

# fresh_run LEFTOVER: the folder of a row, entered: the catalog holding
# Alpha, and the work file empty or Delta's ("delta"); with "no journal"
# the killed run's work file loses its journal before the run after.
fresh_run() {
  cd "$WORK" && rm -rf run && mkdir run && cd run || fail "no run folder"
  cp "$WORK/Alpha.ssc" home.ssc
  [[ $1 != delta* ]] || cp "$WORK/Delta.work" mysys.txt
}

# run_with STAR KILL_POINT...: a run of STAR in the folder, struck where
# the KILL_POINT_ settings say (none: a normal run), kept to the CPUs
# $CPUS names when it is set. Sets STATUS.
CPUS=
run_with() {
  local star=$1 kept=()
  shift
  [ -z "$CPUS" ] || kept=(taskset -c "$CPUS")
  # In a subshell that waits for it, whose note that its child was killed
  # goes nowhere.
  (
    env -u COMSPEC "$@" ${1:+LD_PRELOAD=$SHIM} "${kept[@]}" setsid "$VORNHELM" --seed "$SEED" \
      <"$WORK/$star.answers" >out.txt 2>err.txt
    exit $?
  ) 2>/dev/null
  STATUS=$?
}

# The points a probe finds: a run of Beta struck right before the
# interpreter's deletion has written every file whole, its journals too.
fresh_run none
run_with Beta KILL_POINT_FILE=mysys.txt KILL_POINT_CALL=unlink
expect_eq 137 "$STATUS" "the probe's status"
WORK_BYTES=$(size_of mysys.txt)
CATALOG_BYTES=$(($(size_of home.ssc) - $(size_of "$WORK/Alpha.ssc")))
WORK_JOURNAL_BYTES=$(size_of mysys.txt-journal)
CATALOG_JOURNAL_BYTES=$(size_of home.ssc-journal)
((WORK_JOURNAL_BYTES > 0 && CATALOG_JOURNAL_BYTES > 0)) || fail "the probe found no journal"

# Whether the work folder's file system punches holes, as fallocate(1)
# finds out; where it does not, no run leaves a holed work file.
PUNCHES_HOLES=false
head -c 8192 /dev/zero >"$WORK/probe"
if have fallocate "the holed leftover's kill points"; then
  if fallocate --punch-hole --keep-size --offset 0 --length 4096 "$WORK/probe" 2>/dev/null; then
    PUNCHES_HOLES=true
  else
    skip_part "the file system of $WORK punches no holes, so the holed leftover's kill points did not run"
  fi
fi

# offsets TOTAL: byte counts to strike at, over a file of TOTAL bytes:
# before its first byte, across the first block edges, at a third and a
# half, before its last byte and after it.
offsets() {
  local total=$1 offset
  for offset in 0 1 511 512 513 4097 $((total / 3)) $((total / 2)) $((total - 1)) "$total"; do
    ((offset <= total)) && echo "$offset"
  done | sort -nu
}

# The table's rows: phase|leftover|kill point of the killed run|kill point
# of the run after it (none: a normal run)|the CPUs the runs keep to (none:
# all).
rows() {
  local offset call count when
  rows_in_files | sed 's/$/|/'
  if have taskset "the kill points on two CPUs" && (($(nproc) >= 3)); then
    rows_in_files | sed "s/^/two CPUs: /; s/\$/|$(two_cpus)/"
  fi
  rows_after_and_before | sed 's/$/|/'
}
# The points in the files and between them.
rows_in_files() {
  local offset count when
  for offset in $(offsets "$WORK_BYTES"); do
    echo "work file|none|KILL_POINT_FILE=mysys.txt KILL_POINT_BYTES=$offset|"
  done
  for offset in $(offsets "$WORK_JOURNAL_BYTES"); do
    echo "work file's journal|none|KILL_POINT_FILE=mysys.txt-journal KILL_POINT_BYTES=$offset|"
  done
  for offset in $(offsets "$CATALOG_JOURNAL_BYTES"); do
    echo "catalog's journal|none|KILL_POINT_FILE=home.ssc-journal KILL_POINT_BYTES=$offset|"
  done
  for offset in $(offsets "$CATALOG_BYTES"); do
    echo "catalog|none|KILL_POINT_FILE=home.ssc KILL_POINT_BYTES=$offset|"
  done
  # The syncs, in the order they come: each journal as it is made and as
  # it grows, the folder with each new journal and after the spent work
  # file, the catalog once it is complete.
  for when in before after; do
    for count in 1 2 3; do
      echo "between: syncs|none|KILL_POINT_FILE=run KILL_POINT_CALL=fsync KILL_POINT_COUNT=$count KILL_POINT_WHEN=$when|"
    done
    for count in 1 2; do
      echo "between: syncs|none|KILL_POINT_FILE=mysys.txt-journal KILL_POINT_CALL=fsync KILL_POINT_COUNT=$count KILL_POINT_WHEN=$when|"
      echo "between: syncs|none|KILL_POINT_FILE=home.ssc-journal KILL_POINT_CALL=fsync KILL_POINT_COUNT=$count KILL_POINT_WHEN=$when|"
    done
    echo "between: syncs|none|KILL_POINT_FILE=home.ssc KILL_POINT_CALL=fsync KILL_POINT_WHEN=$when|"
  done
}
# The deletion and the journals' removal, the leftover and the next run.
rows_after_and_before() {
  local call when
  for when in before after; do
    echo "interpreter's deletion|none|KILL_POINT_FILE=mysys.txt KILL_POINT_CALL=unlink KILL_POINT_WHEN=$when|"
    for call in mysys.txt-journal home.ssc-journal; do
      echo "between: journals removed|none|KILL_POINT_FILE=$call KILL_POINT_CALL=unlinkat KILL_POINT_WHEN=$when|"
    done
  done
  # With a whole leftover in the work file, which the killed run copied
  # along: put back, it is copied by the run after.
  for point in "KILL_POINT_FILE=mysys.txt KILL_POINT_BYTES=$((WORK_BYTES / 2))" \
    "KILL_POINT_FILE=home.ssc KILL_POINT_BYTES=$((CATALOG_BYTES / 2))" \
    "KILL_POINT_FILE=home.ssc-journal KILL_POINT_CALL=fsync KILL_POINT_COUNT=2 KILL_POINT_WHEN=after" \
    "KILL_POINT_FILE=mysys.txt KILL_POINT_CALL=unlink" \
    "KILL_POINT_FILE=home.ssc-journal KILL_POINT_CALL=unlinkat"; do
    echo "with a whole leftover|delta|$point|"
  done
  # Killed after its catalog is complete, the run leaves a work file that
  # is all holes past its old text; without its journal, the run after
  # passes it over for its holes (the catalog's journal keeps Beta). Only
  # a run that rewrites alongside punches, which takes three CPUs; on fewer
  # no run leaves holes (the leftover test's holed page stands for them).
  if $PUNCHES_HOLES && (($(nproc) >= 3)); then
    echo "a holed leftover|no journal|KILL_POINT_FILE=mysys.txt KILL_POINT_CALL=unlink|"
    echo "a holed leftover|delta, no journal|KILL_POINT_FILE=mysys.txt KILL_POINT_CALL=unlink|"
  fi
  # The run after one killed in its rewrite is killed too, while it puts
  # the first back; a third run finishes the work.
  local torn="KILL_POINT_FILE=home.ssc KILL_POINT_BYTES=$((CATALOG_BYTES / 2))"
  for when in before after; do
    for point in "KILL_POINT_FILE=home.ssc KILL_POINT_CALL=ftruncate" \
      "KILL_POINT_FILE=home.ssc KILL_POINT_CALL=fsync" \
      "KILL_POINT_FILE=mysys.txt KILL_POINT_CALL=unlinkat" \
      "KILL_POINT_FILE=mysys.txt-journal KILL_POINT_CALL=unlinkat" \
      "KILL_POINT_FILE=home.ssc-journal KILL_POINT_CALL=unlinkat"; do
      echo "the next run, putting back|none|$torn|$point KILL_POINT_WHEN=$when"
    done
  done
}

# expect_catalog_whole WHAT LEFTOVER: the catalog loads clean by the
# reader's rules, holds Alpha, the leftover and Gamma, and Beta whole or
# not at all, each once; no file of a run is left. Sets BETA_KEPT.
DUPLICATED=0
expect_catalog_whole() {
  local what=$1 leftover=$2
  python3 "$READER" --quiet home.ssc >reader.txt || fail "$what: the reader rejects the catalog: $(cat reader.txt)"
  python3 "$READER" --names home.ssc 2>/dev/null | sort >names.txt
  local twice
  twice=$(uniq -d names.txt | wc -l)
  DUPLICATED=$((DUPLICATED + twice))
  ((twice == 0)) || fail "$what: $twice bodies stand twice in the catalog"
  local before=("$WORK/Alpha.ssc")
  [[ $leftover != delta* ]] || before+=("$WORK/Delta.ssc")
  if cat "${before[@]}" "$WORK/Gamma.ssc" | cmp -s - home.ssc; then
    BETA_KEPT=no
  elif cat "${before[@]}" "$WORK/Beta.ssc" "$WORK/Gamma.ssc" | cmp -s - home.ssc; then
    BETA_KEPT=yes
  else
    fail "$what: the catalog is neither the old systems and Gamma nor those and Beta whole ($(size_of home.ssc) bytes)"
  fi
  local left
  left=$(find . -name 'mysys.txt*' -o -name '*-journal')
  [ -z "$left" ] || fail "$what: left behind: $left"
}

declare -A TRIED WHOLE KEPT
PHASES=()
while IFS='|' read -r phase leftover killed next CPUS; do
  what="$phase, $killed${next:+, then the next run at $next}"
  fresh_run "$leftover"
  # shellcheck disable=SC2086 # the kill point's settings, one a word
  run_with Beta $killed
  expect_eq 137 "$STATUS" "status of the run killed at $killed"
  if [[ $leftover == *"no journal" ]]; then
    # Read as the run after reads it: zeros past the old text, to its end.
    old_bytes=0
    [[ $leftover != delta* ]] || old_bytes=$(size_of "$WORK/Delta.work")
    holed_from=$(((old_bytes + 4095) / 4096 * 4096))
    (($(size_of mysys.txt) > holed_from + WORK_BYTES / 2)) || fail "$what: the work file is short"
    tail -c +$((holed_from + 1)) mysys.txt | tr -d '\0' | cmp -s - /dev/null ||
      fail "$what: the work file is not all zeros from byte $holed_from on"
    rm mysys.txt-journal || fail "$what: no journal beside the work file"
  fi
  if [ -n "$next" ]; then
    # shellcheck disable=SC2086
    run_with Gamma $next
    expect_eq 137 "$STATUS" "status of the next run, killed at $next"
  fi
  run_with Gamma
  expect_eq 0 "$STATUS" "status of the run after ($what)"
  if [[ $leftover == *"no journal" ]]; then
    grep -qF "mysys.txt has holes (" err.txt || fail "$what: no line says the holed work file was not copied: $(cat err.txt)"
  fi
  expect_catalog_whole "$what" "$leftover"
  [ -n "${TRIED[$phase]:-}" ] || PHASES+=("$phase")
  TRIED[$phase]=$((${TRIED[$phase]:-0} + 1))
  WHOLE[$phase]=$((${WHOLE[$phase]:-0} + 1))
  [ "$BETA_KEPT" = no ] || KEPT[$phase]=$((${KEPT[$phase]:-0} + 1))
done < <(rows)

printf '%-32s %6s %6s %10s\n' "kill points" tried whole "Beta kept"
for phase in "${PHASES[@]}"; do
  printf '%-32s %6s %6s %10s\n' "$phase" "${TRIED[$phase]}" "${WHOLE[$phase]}" "${KEPT[$phase]:-0}"
done
total=0
for phase in "${PHASES[@]}"; do total=$((total + TRIED[$phase])); done
echo "$total kill points, $total catalogs whole, $DUPLICATED systems duplicated"
pass
