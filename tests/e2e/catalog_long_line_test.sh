#!/usr/bin/env bash
# A leftover work file whose whole last system holds a line of 380 MB with
# no CR in it (an LF-only text pasted in) costs the rewrite no more memory
# than any other: under a memory limit far below the line the run copies it
# whole, converted, whether the run converts the work file after writing
# it or while; and SIGTERM while it is converted ends the run within a
# second with both files as before. The limit is ulimit -v; a sanitizer
# build, which cannot start under one, is held to its largest allocation.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"
need python3

if ldd "$VORNHELM" 2>/dev/null | grep -q libasan; then
  LIMIT="allocations of at most 64 MB"
  limited() { env ASAN_OPTIONS="${ASAN_OPTIONS:-}:max_allocation_size_mb=64" "$@"; }
else
  LIMIT="ulimit -v 1200000"
  limited() { (ulimit -v 1200000 && exec "$@"); }
fi

# The leftover: a system of seed 7 whose one record line is UNITS times
# the 13 bytes of "a b ,c .5 *x" and an LF, 380 MB; and its catalog form.
UNITS=29230769
python3 - "$UNITS" <<'PYTHON'
import sys
units = int(sys.argv[1])
rule = "#" * 84
credit = "# This was created by VornhelmVer1.2 from seed 7 (vornhelm --seed 7)".ljust(82) + " #"
header = f"\r\n{rule}\r\n{credit}\r\n{rule}\r\n\r\n".encode()
trailer = f"{rule}\r\n{credit}\r\n{rule}\r\n".encode()
for name, unit in (("leftover.txt", b"a b ,c .5 *x\n"), ("converted.txt", b'a b  c 0.5 "x\n')):
    with open(name, "wb") as out:
        out.write(header)
        for _ in range(units // 100000):
            out.write(unit * 100000)
        out.write(unit * (units % 100000))
        out.write(b"\r\n" + trailer)
PYTHON

# Mode 3 without bodies rewrites after the work file is written; mode 2
# with 100 asteroids converts it while it is written, on a thread of its
# own, where there are CPUs for that. What the run adds to the catalog is
# what the same answers give alone.
for run in "3|$(answers 3 home)" "2|$(asteroid_answers home Sol 100)"; do
  mode=${run%%|*}
  printf '%s\n' "${run#*|}" >answers.txt
  rm -rf alone && mkdir alone &&
    (cd alone && env -u COMSPEC setsid "$VORNHELM" --seed "$SEED" <../answers.txt >/dev/null 2>&1)
  cat converted.txt alone/home.ssc >expected.txt

  rm -f home.ssc
  cp leftover.txt mysys.txt
  limited env -u COMSPEC setsid "$VORNHELM" --seed "$SEED" <answers.txt >out.txt 2>err.txt
  STATUS=$?
  expect_eq 0 "$STATUS" "exit status with a 380 MB line under $LIMIT, mode $mode ($(tr -d '\r' <out.txt | head -c 300))"
  expect_bytes home.ssc expected.txt "the catalog of the 380 MB line, mode $mode"
  [ ! -e mysys.txt ] || fail "the work file of the 380 MB line was left, mode $mode"

  # SIGTERM while the line is converted, read again into the catalog.
  rm -f home.ssc
  cp leftover.txt mysys.txt
  start_run answers.txt -u COMSPEC
  wait_grown "$RUN_PID" home.ssc 100000000 ||
    { end_run; fail "the run ended ($STATUS) before its rewrite was half done, mode $mode"; }
  start=${EPOCHREALTIME/./}
  kill -TERM "$RUN_PID"
  end_run
  took=$(((${EPOCHREALTIME/./} - start) / 1000))
  echo "SIGTERM while the 380 MB line is converted, mode $mode: $took ms to the end"
  expect_eq 143 "$STATUS" "exit status after SIGTERM in the 380 MB line, mode $mode"
  ((took < 1000)) || fail "SIGTERM in the 380 MB line took $took ms to end the run, mode $mode"
  expect_bytes mysys.txt leftover.txt "the work file after SIGTERM in the 380 MB line, mode $mode"
  [ ! -e home.ssc ] || fail "the catalog the run made was left after SIGTERM, mode $mode"
done
pass
