#!/usr/bin/env bash
# real_reader_build.sh SOURCES OUT: builds the real catalog reader (Celestia's
# own loader, SOURCES/build.sh) into OUT/sscheck for the tests that hold
# catalogs against it; once a test run, and not again while OUT/sscheck is
# newer than everything in SOURCES. Where SOURCES is missing (a clone on its
# own) it says so and skips; with CI set that fails.
set -euo pipefail
sources=$1 out=$2
if [ ! -x "$sources/build.sh" ]; then
  if [ -n "${CI:-}" ]; then
    echo "FAIL: CI is set, and the real reader's sources are not at $sources" >&2
    exit 1
  fi
  echo "SKIP: the real reader's sources are not at $sources, so the tests that need it skip"
  exit 77
fi
if [ -x "$out/sscheck" ] && [ -z "$(find "$sources" -newer "$out/sscheck" -print -quit)" ]; then
  echo "$out/sscheck is up to date"
  exit 0
fi
# A test run shares the machine with its other tests. build.sh asks dpkg
# for Eigen's folder through a pipe that grep may close before dpkg is
# through, which ends build.sh at once and silently now and then: so it
# gets three tries.
for try in 1 2 3; do
  if JOBS=${JOBS:-3} "$sources/build.sh" "$out"; then
    "$out/sscheck" --version
    exit 0
  fi
  echo "real_reader_build.sh: build.sh failed (try $try of 3)" >&2
done
exit 1
