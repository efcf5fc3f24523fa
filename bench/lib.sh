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
