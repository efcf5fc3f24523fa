#!/usr/bin/env bash
# The floors of the house, from the top: main, control, generation, output,
# platform, base. A file of a source folder includes headers of its own
# folder and of the folders below it, never of one above; main.cpp may
# include every folder. And the core library holds no test or benchmark code.
#   tests/layers_test.sh [CORE_LIBRARY]
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
layers=(control generation output platform base)

rank() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo $((i + 1)); return; }
  done
  echo ""
}

# upward_includes TREE: prints "file: folder" for every upward include.
upward_includes() {
  local tree=$1 folder file own included
  for folder in "${layers[@]}"; do
    own=$(rank "$folder")
    for file in "$tree/$folder"/*.h "$tree/$folder"/*.cpp; do
      [ -e "$file" ] || continue
      for included in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)\/.*/\1/p' "$file"); do
        local theirs
        theirs=$(rank "$included")
        if [ -n "$theirs" ] && ((theirs < own)); then
          echo "${file#"$tree"/}: includes $included/"
        fi
      done
    done
  done
}

# The check itself must see a planted upward include.
planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
mkdir -p "$planted/platform" "$planted/control"
printf '#include "control/menu.h"\n#include "base/error_code.h"\n' >"$planted/platform/x.cpp"
printf '#include "platform/console.h"\n' >"$planted/control/y.h"
[ "$(upward_includes "$planted")" = "platform/x.cpp: includes control/" ] || {
  echo "FAIL: the check does not see an upward include: $(upward_includes "$planted")"
  exit 1
}

found=$(upward_includes "$root")
if [ -n "$found" ]; then
  echo "FAIL: includes that run up a floor (order: main ${layers[*]}):"
  echo "$found"
  exit 1
fi

if [ $# -gt 0 ]; then
  members=$(ar t "$1") || { echo "FAIL: cannot list $1"; exit 1; }
  [ -n "$members" ] || { echo "FAIL: $1 holds nothing"; exit 1; }
  test_code=$(grep -E '_(test|test_support|bench)\.cpp\.o$' <<<"$members")
  [ -z "$test_code" ] || { echo "FAIL: the core library holds test code: $test_code"; exit 1; }
fi
echo "PASS"
