#!/usr/bin/env bash
# The floors of the house, from the top: main.cpp, control, plot (the
# picture, drawn from the records), paint (the textures), generation, output, then the host's
# floors (terminal, process, files, paths, signals, screen), then base. Three
# rules, each checked on every source folder:
#  - a file includes headers of its own floor and of the floors below it,
#    never of one above;
#  - a file that is not a test reaches into a host floor other than its own
#    only through that floor's face, the few headers listed below; tests and
#    their helpers may look behind a face, as they test what is there;
#  - no header outside the host floors includes a system header (an include
#    of <name.h>), and the screen floor includes none at all: that is the
#    screen model the tests drive without a terminal.
# Within a floor, no circle of includes: a file's header and its source
# count as one (x.h, x.cpp), and no such pair reaches itself again through
# the headers of its own folder that it includes.
# And the core library holds no test or benchmark code.
#   tests/layers_test.sh [CORE_LIBRARY]
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
floors=(control plot paint generation output
  platform/terminal platform/process platform/files platform/paths platform/signals platform/screen
  base)
host_floors=(platform/terminal platform/process platform/files platform/paths platform/signals
  platform/screen)

# What each host floor shows the floors above it.
declare -A face=(
  [platform/terminal]="session.h standard_streams.h"
  [platform/process]="clock.h command_interpreter.h usable_cores.h"
  [platform/files]="celestia_data.h file_layer.h disk_files.h file_failure.h file_probes.h file_reading.h folder_space.h side_thread.h descriptor_watch.h whole_file.h"
  [platform/paths]="descriptor.h file_names.h file_place.h followed_links.h"
  [platform/signals]="signals.h resize_signal.h"
  [platform/screen]="console.h cp437.h keys.h"
)

# rank FLOOR: its place from the top (1 for control); empty for none.
rank() {
  local i
  for i in "${!floors[@]}"; do
    [ "${floors[$i]}" = "$1" ] && { echo $((i + 1)); return; }
  done
  echo ""
}

# floor_of PATH: the floor an included path ("platform/files/disk_files.h")
# lies in, or nothing.
floor_of() {
  local floor
  for floor in "${floors[@]}"; do
    case $1 in "$floor"/*) echo "$floor"; return ;; esac
  done
}

is_test_code() {
  case $1 in *_test.cpp | *_test_support.h | *_test_support.cpp | *_bench.cpp | *_bench.h) return 0 ;; esac
  return 1
}

is_host_floor() {
  local floor
  for floor in "${host_floors[@]}"; do
    [ "$floor" = "$1" ] && return 0
  done
  return 1
}

# check_file TREE FILE OWN_FLOOR: prints a line for every rule FILE breaks.
# OWN_FLOOR is empty for main.cpp, which stands above every floor.
check_file() {
  local tree=$1 file=$2 own=$3 name=${2#"$1"/} included theirs header
  local own_rank=0
  [ -z "$own" ] || own_rank=$(rank "$own")
  while read -r included; do
    theirs=$(floor_of "$included")
    [ -n "$theirs" ] || continue
    if (($(rank "$theirs") < own_rank)); then
      echo "$name: includes $included, a floor above its own"
      continue
    fi
    if [ "$theirs" != "$own" ] && is_host_floor "$theirs" && ! is_test_code "$file"; then
      header=${included#"$theirs"/}
      case " ${face[$theirs]} " in
        *" $header "*) ;;
        *) echo "$name: includes $included, behind the face of $theirs/ (${face[$theirs]})" ;;
      esac
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")

  is_test_code "$file" && return
  local system_headers=""
  if [ "$own" = platform/screen ]; then
    system_headers=$(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<[^>]*\.h>' "$file")
  elif [ -n "$own" ] && ! is_host_floor "$own" && [[ $file == *.h ]]; then
    system_headers=$(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<[^>]*\.h>' "$file")
  fi
  [ -z "$system_headers" ] || echo "$name: includes a system header: $(echo $system_headers)"
}

# check_circles TREE FLOOR: a line for each circle of includes among the
# files of FLOOR, naming them by the stem they share with their header.
check_circles() {
  local tree=$1 floor=$2 file stem included loop
  local -a pairs=()
  for file in "$tree/$floor"/*.h "$tree/$floor"/*.cpp; do
    [ -e "$file" ] || continue
    stem=$(basename "${file%.*}")
    pairs+=("$stem $stem")
    while read -r included; do
      case $included in
        "$floor"/*/* | "$floor"/*.h) ;;
        *) continue ;;
      esac
      [[ $included == "$floor"/*/* ]] && continue
      included=$(basename "${included%.h}")
      [ "$included" = "$stem" ] || pairs+=("$stem $included")
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done
  ((${#pairs[@]})) || return
  # tsort names the files of each circle it meets, one a line after a
  # line saying it met one.
  loop=""
  while read -r line; do
    case $line in
      *"input contains a loop:") [ -z "$loop" ] || echo "$floor: a circle of includes:$loop"; loop="" ;;
      tsort:\ *) loop+=" ${line#tsort: }" ;;
    esac
  done < <(printf '%s\n' "${pairs[@]}" | LC_ALL=C tsort 2>&1 >/dev/null)
  [ -z "$loop" ] || echo "$floor: a circle of includes:$loop"
}

# broken_rules TREE: every rule broken in the tree, one line each.
broken_rules() {
  local tree=$1 floor file
  for floor in "${floors[@]}"; do
    for file in "$tree/$floor"/*.h "$tree/$floor"/*.cpp; do
      [ -e "$file" ] && check_file "$tree" "$file" "$floor"
    done
    check_circles "$tree" "$floor"
  done
  [ -e "$tree/main.cpp" ] && check_file "$tree" "$tree/main.cpp" ""
}

# The check itself must see each kind of planted fault, and nothing else.
planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
mkdir -p "$planted/platform/files" "$planted/platform/screen" "$planted/control" "$planted/output"
printf '#include "control/menu.h"\n#include "base/error_code.h"\n' >"$planted/platform/files/up.cpp"
printf '#include "platform/files/held_files.h"\n#include "platform/files/disk_files.h"\n' \
  >"$planted/output/behind.cpp"
printf '#include "platform/files/held_files.h"\n' >"$planted/output/behind_test.cpp"
printf '#include <unistd.h>\n#include <string>\n' >"$planted/control/system.h"
printf '#include <unistd.h>\n' >"$planted/control/system.cpp"
printf '#include <termios.h>\n' >"$planted/platform/screen/model.cpp"
printf '#include "platform/files/held_files.h"\n' >"$planted/main.cpp"
# A circle through a header and the source beside it; one way alone is none.
printf '#include "output/second.h"\n' >"$planted/output/first.h"
printf '#include "output/first.h"\n' >"$planted/output/second.cpp"
printf '#include "output/first.h"\n#include "output/second.h"\n' >"$planted/output/third.cpp"
expected="control/system.h: includes a system header: #include <unistd.h>
output/behind.cpp: includes platform/files/held_files.h, behind the face of platform/files/ (${face[platform/files]})
output: a circle of includes: first second
platform/files/up.cpp: includes control/menu.h, a floor above its own
platform/screen/model.cpp: includes a system header: #include <termios.h>
main.cpp: includes platform/files/held_files.h, behind the face of platform/files/ (${face[platform/files]})"
seen=$(broken_rules "$planted")
[ "$seen" = "$expected" ] || {
  echo "FAIL: the check does not see the planted faults as it should; it saw:"
  echo "$seen"
  exit 1
}

found=$(broken_rules "$root")
if [ -n "$found" ]; then
  echo "FAIL: the floors' rules are broken (floors from the top: main.cpp ${floors[*]}):"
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
