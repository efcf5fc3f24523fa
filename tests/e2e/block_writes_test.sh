#!/usr/bin/env bash
# The system sees the work file and the catalog in 512-byte writes, one
# shorter write at closing, never a write per line.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"
need strace
strace -f -o /dev/null true 2>/dev/null || skip "strace cannot trace here"

# 3000 bytes of leftover lines: the catalog gets 3520 bytes, the work file
# 520 new ones.
yes '     Radius 123.5 ' | head -n 150 | sed 's/$/\r/' >mysys.txt
# LeakSanitizer cannot run under ptrace.
answers 3 home | env -u COMSPEC ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" strace -f -y -e trace=write -o trace.txt setsid "$VORNHELM" \
  >out.txt 2>err.txt
expect_eq 0 "$?" "exit status under strace"

# sizes FILE: the size of each write to the file, in order.
sizes() { grep -F "$1>," trace.txt | sed 's/.*= \([0-9-]*\)$/\1/' | tr '\n' ' ' | sed 's/ $//'; }

expect_eq "512 512 512 512 512 512 448" "$(sizes /home.ssc)" "writes to the catalog"
expect_eq "512 8" "$(sizes /mysys.txt)" "writes to the work file"
pass
