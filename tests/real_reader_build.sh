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
# build.sh finds Eigen with `dpkg -L libeigen3-dev | grep -m1` under
# pipefail. dpkg writes its list in 4 KiB pieces; grep leaves at the first
# match, and on a busy machine (clang-tidy beside it in CI) it often leaves
# before dpkg is through, so SIGPIPE ends dpkg and with it build.sh, without
# a word. A dpkg first on PATH that hands over the whole list in one write
# leaves grep nothing to leave early from.
shim=$(mktemp -d)
trap 'rm -rf "$shim"' EXIT
real_dpkg=$(command -v dpkg)
cat >"$shim/dpkg" <<SHIM
#!/bin/sh
list=\$(mktemp) || exit 1
"$real_dpkg" "\$@" >"\$list"
status=\$?
cat "\$list"
rm -f "\$list"
exit \$status
SHIM
chmod +x "$shim/dpkg"
PATH=$shim:$PATH JOBS=${JOBS:-3} "$sources/build.sh" "$out"
"$out/sscheck" --version
