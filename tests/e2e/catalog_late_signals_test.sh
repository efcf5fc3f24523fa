#!/usr/bin/env bash
# A signal that arrives before the end ends the run with 128 + N, however
# late: while the interpreter deletes the work file (it sends SIGTERM to
# the run and exits), and during the run's very last step, the removal of
# its catalog's journal (a shim preloaded into the run sends it there,
# kill_point_shim.c). The catalog is complete by then and stays; the work
# file and the journals are gone. Killed there instead, the run leaves the
# catalog's journal alone, the last to go.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"
need gcc
SHIM=$WORK/kill_point.so
gcc -O2 -shared -fPIC -o "$SHIM" "$HERE/kill_point_shim.c" -ldl || fail "the kill-point shim did not build"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0"

cat >signals-its-parent <<'SCRIPT'
#!/bin/sh
rm -f "$3"
kill -TERM "$PPID"
SCRIPT
chmod +x signals-its-parent
banners 3 home >one.txt
printf 'an earlier line, kept\r\n' >old.txt
cat old.txt one.txt >complete.txt

# How the signal comes, and the settings that send it.
while IFS='|' read -r how settings; do
  rm -rf late && mkdir late && cd late || fail "no folder for the run"
  cp ../old.txt home.ssc
  # shellcheck disable=SC2086 # the settings, one a word
  run_mode 3 home $settings
  expect_eq 143 "$STATUS" "exit status with SIGTERM $how"
  expect_bytes home.ssc ../complete.txt "catalog with SIGTERM $how"
  left=$(find . -name 'mysys.txt*' -o -name '*-journal')
  [ -z "$left" ] || fail "left behind with SIGTERM $how: $left"
  cd "$WORK" || fail "no work folder"
done <<SETTINGS
from the interpreter once it deleted the work file|COMSPEC=$WORK/signals-its-parent
as the run removes its last journal|-u COMSPEC LD_PRELOAD=$SHIM KILL_POINT_FILE=home.ssc-journal KILL_POINT_CALL=unlinkat KILL_POINT_SIGNAL=15
SETTINGS

# The journals go in the reverse of the order they said the run was
# complete: the work file's first, the catalog's last. Killed just before
# the catalog's journal goes, the run leaves it alone, and the next run
# finds the catalog's word that the run was complete.
rm -rf killed && mkdir killed && cd killed || fail "no folder for the run"
cp ../old.txt home.ssc
run_mode 3 home -u COMSPEC LD_PRELOAD="$SHIM" KILL_POINT_FILE=home.ssc-journal \
  KILL_POINT_CALL=unlinkat KILL_POINT_SIGNAL=9
expect_eq 137 "$STATUS" "exit status when killed before the catalog's journal goes"
left=$(find . -name '*-journal' | sort | tr '\n' ' ')
expect_eq "./home.ssc-journal " "$left" "the journals left when killed before the catalog's goes"
run_mode 3 home -u COMSPEC
expect_eq 0 "$STATUS" "exit status of the run after"
expect_bytes home.ssc <(cat ../complete.txt ../one.txt) "catalog after the killed run and the next"
cd "$WORK" || fail "no work folder"
pass
