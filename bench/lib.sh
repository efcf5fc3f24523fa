# shellcheck shell=bash
# What the benchmark scripts share; sourced, not run.

now() { date +%s.%N; }
load() { uptime | sed 's/.*load average: *//'; }
free_bytes() { df -P -B1 "$1" | awk 'NR == 2 { print $4 }'; }
with_commas() { sed ':a; s/\B[0-9]\{3\}\>/,&/; ta' <<<"$1"; }

# The median of the numbers on standard input, one a line: of an even
# count, the mean of the middle two.
median() {
  sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# program_at PATH: the absolute path of the program at PATH; says so and
# fails with status 2 when there is none (binary=$(program_at P) || exit 2).
program_at() {
  [ -x "$1" ] || { echo "no binary at $1: run cmake --workflow --preset default" >&2; exit 2; }
  echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
}

# The project's top folder, whose build/vornhelm each script runs unless told
# another binary.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# usage: the script's opening comment, from its second line to the first
# that is no comment, without the "# ".
usage() { awk 'NR > 1 { if (!/^#/) exit; print }' "$0" | sed 's/^# \{0,1\}//'; }

# read_options RULE... -- ARGUMENT...: reads a script's command line. A
# RULE is OPTION=VARIABLE for an option that sets the variable to the word
# after it (--dir=base_dir), or OPTION=VARIABLE=VALUE for one that sets it
# to VALUE (--terminal=terminal=true); each variable holds its default
# before. The words that are no options go to the array `operands`, in
# order. -h and --help print the usage and end the script with status 0;
# an unknown option, or one without its word, ends it with status 2.
read_options() {
  local -A _takes=() _sets=()
  while (($#)) && [ "$1" != -- ]; do
    case ${1#*=} in
      *=*) _sets[${1%%=*}]=${1#*=} ;;
      *) _takes[${1%%=*}]=${1#*=} ;;
    esac
    shift
  done
  shift
  operands=()
  while (($#)); do
    case $1 in
      -h | --help) usage; exit 0 ;;
      -*)
        if [ -n "${_takes[$1]+set}" ]; then
          (($# > 1)) || { echo "$1 wants a value (see --help)" >&2; exit 2; }
          printf -v "${_takes[$1]}" '%s' "$2"
          shift
        elif [ -n "${_sets[$1]+set}" ]; then
          printf -v "${_sets[$1]%%=*}" '%s' "${_sets[$1]#*=}"
        else
          echo "unknown option $1 (see --help)" >&2
          exit 2
        fi
        ;;
      *) operands+=("$1") ;;
    esac
    shift
  done
}

# the_program: the absolute path of the one BINARY the command line named,
# else of build/vornhelm; fails with status 2 when it named more, or when
# there is no program there (binary=$(the_program) || exit 2).
the_program() {
  ((${#operands[@]} <= 1)) || { echo "one BINARY at most (see --help)" >&2; exit 2; }
  program_at "${operands[0]:-$root/build/vornhelm}"
}
