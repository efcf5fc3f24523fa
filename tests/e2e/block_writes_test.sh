#!/usr/bin/env bash
# The system sees the work file and the catalog in 512-byte writes, one
# shorter write at closing, never a write per line: for a short run, whose
# few blocks the run writes itself without starting a thread, and for a
# long one, whose blocks threads of their own write.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"
need strace
strace -f -o /dev/null true 2>/dev/null || skip "strace cannot trace here"

# sizes FILE: the size of each write to the file, in the order made. Each
# thread has a trace of its own (trace.TID), so no call is split by another;
# the time stamps put them in order.
sizes() {
  cat trace.* | grep -F "$1>," | sort -n | sed 's/.*= \([0-9-]*\)$/\1/' | tr '\n' ' ' | sed 's/ $//'
}

# blocks BYTES: the writes a file of that many new bytes must get.
blocks() {
  local full=$(($1 / 512)) rest=$(($1 % 512)) out=""
  for ((i = 0; i < full; ++i)); do out+="512 "; done
  ((rest == 0)) || out+="$rest"
  echo "${out% }"
}

# The interpreter deletes nothing, so both files stay to be measured.
for count in 0 200; do
  rm -f home.ssc mysys.txt trace.*
  printf '2home\nSol\nRock\n%s\n1\n2\n1\n2\n0\n0\n' "$count" >answers.txt
  # LeakSanitizer cannot run under ptrace.
  env COMSPEC=/bin/true ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
    strace -ff -ttt -y -e trace=write,clone,clone3 -o trace setsid "$VORNHELM" --seed "$SEED" <answers.txt \
    >out.txt 2>err.txt
  expect_eq 0 "$?" "exit status under strace ($count asteroids)"
  expect_eq "$(blocks "$(stat -c %s home.ssc)")" "$(sizes /home.ssc)" "writes to the catalog ($count asteroids)"
  expect_eq "$(blocks "$(stat -c %s mysys.txt)")" "$(sizes /mysys.txt)" "writes to the work file ($count asteroids)"
  threads=$(cat trace.* | grep -c CLONE_THREAD)
  if ((count == 0)); then
    expect_eq 0 "$threads" "threads started by a run of a few blocks"
  else
    ((threads > 0)) || fail "a run of $count asteroids wrote its blocks without a thread"
  fi
done
pass
