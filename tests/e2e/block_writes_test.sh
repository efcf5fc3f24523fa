#!/usr/bin/env bash
# The system sees the work file and the catalog in 512-byte writes, one
# shorter write at closing, never a write per line: for a short run, whose
# few blocks the run writes itself without starting a thread, for a long
# one, which on three CPUs or more converts the work file into the catalog
# while it writes it (the catalog is opened before the work file's last
# write; when its reading starts is the scheduler's to say), and for the
# same run on two CPUs, which rewrites the work file after it (the catalog
# opened and the work file read only once it is written). The catalog's
# blocks are sent to the disk on the way, up to its last byte, for the
# fsync at the end; the work file's never are.
#
# The runs write through write(2) (VORNHELM_BLOCK_WRITES=write): through
# io_uring the blocks are the same (the unit tests see each one submitted),
# but strace sees only the batches. A run told to use io_uring where the
# kernel refuses it (io_uring_setup failing with ENOSYS, as a seccomp filter
# or an old kernel has it) falls back to the same write(2) calls, silently,
# and every way of writing makes the same catalog.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"
need strace
strace -f -o /dev/null true 2>/dev/null || skip "strace cannot trace here"

# sizes FILE: the size of each write to the file, in the order made. Each
# thread has a trace of its own (trace.TID), so no call is split by another;
# the time stamps put them in order.
sizes() {
  cat trace.* | grep -F " write(" | grep -F "$1>," | sort -n | sed 's/.*= \([0-9-]*\)$/\1/' |
    tr '\n' ' ' | sed 's/ $//'
}

# first CALL FILE, last CALL FILE: the time stamp of the first or last such
# call on the file; empty when there is none.
first() { cat trace.* | grep -F " $1(" | grep -F "$2>," | sort -n | head -n 1 | cut -d' ' -f1; }
last() { cat trace.* | grep -F " $1(" | grep -F "$2>," | sort -n | tail -n 1 | cut -d' ' -f1; }
# opened FILE: the time stamp of the first open that gave a descriptor of it.
opened() {
  cat trace.* | grep -F " openat(" | grep -F "$1>" | grep -E '= [0-9]+<[^>]*>$' | sort -n |
    head -n 1 | cut -d' ' -f1
}

# blocks BYTES: the writes a file of that many new bytes must get.
blocks() {
  local full=$(($1 / 512)) rest=$(($1 % 512)) out=""
  for ((i = 0; i < full; ++i)); do out+="512 "; done
  ((rest == 0)) || out+="$rest"
  echo "${out% }"
}

# The count of asteroids, the CPUs the run keeps to (all: those the test
# was given) and how it rewrites: a run of 200 may convert alongside when it
# has three CPUs or more, and on two it rewrites after.
cases=("0 all")
if (($(nproc) >= 3)); then
  cases+=("200 all alongside")
  if have taskset "the run kept to two CPUs"; then
    cases+=("200 $(two_cpus) serial")
  fi
else
  cases+=("200 all serial")
fi
# The interpreter keeps a copy of the work file to be measured.
cat >keep <<'SCRIPT'
#!/bin/sh
cp mysys.txt kept.txt && rm mysys.txt
SCRIPT
chmod +x keep
for case in "${cases[@]}"; do
  read -r count cpus rewrite <<<"$case"
  kept=()
  [ "$cpus" = all ] || kept=(taskset -c "$cpus")
  rm -f home.ssc mysys.txt kept.txt trace.*
  printf '2home\nSol\nRock\n%s\n1\n2\n1\n2\n0\n0\n' "$count" >answers.txt
  # LeakSanitizer cannot run under ptrace.
  env COMSPEC="$WORK/keep" ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
    VORNHELM_BLOCK_WRITES=write \
    strace -ff -ttt -y -e trace=write,read,pread64,openat,clone,clone3,sync_file_range -o trace \
    "${kept[@]}" setsid "$VORNHELM" --seed "$SEED" <answers.txt >out.txt 2>err.txt
  expect_eq 0 "$?" "exit status under strace ($case)"
  expect_eq "$(blocks "$(stat -c %s home.ssc)")" "$(sizes /home.ssc)" "writes to the catalog ($case)"
  expect_eq "$(blocks "$(stat -c %s kept.txt)")" "$(sizes /mysys.txt)" "writes to the work file ($case)"
  threads=$(cat trace.* | grep -c CLONE_THREAD)
  if ((count == 0)); then
    expect_eq 0 "$threads" "threads started by a run of a few blocks"
  else
    ((threads > 0)) || fail "a run of $count asteroids wrote its blocks without a thread"
  fi
  written_back=$(cat trace.* | grep -F " sync_file_range(" | sort -n)
  if ((count == 0)); then
    expect_eq "" "$written_back" "blocks sent to the disk by a run of a few blocks"
  else
    ! grep -qF "/mysys.txt>" <<<"$written_back" ||
      fail "the work file, deleted at the end, was sent to the disk ($case)"
    reach=$(tail -n 1 <<<"$written_back" |
      sed -n 's/.*\/home\.ssc>, \([0-9]*\), \([0-9]*\),.*/\1 \2/p' | awk '{ print $1 + $2 }')
    expect_eq "$(stat -c %s home.ssc)" "$reach" "where sending the catalog to the disk ends ($case)"
  fi
  if ((count > 0)); then
    read_first=$(first pread64 /mysys.txt)
    [ -n "$read_first" ] || read_first=$(first read /mysys.txt)
    [ -n "$read_first" ] || fail "the work file was never read ($case)"
    written_last=$(last write /mysys.txt)
    catalog_opened=$(opened /home.ssc)
    [ -n "$catalog_opened" ] || fail "the catalog was never opened ($case)"
    if [ "$rewrite" = alongside ]; then
      awk -v o="$catalog_opened" -v w="$written_last" 'BEGIN { exit !(o < w) }' ||
        fail "the catalog was not opened while the work file was written ($case)"
    else
      awk -v o="$catalog_opened" -v r="$read_first" -v w="$written_last" \
        'BEGIN { exit !(o > w && r > w) }' ||
        fail "the catalog was opened or the work file read before it was written, rewriting serially ($case)"
    fi
  fi
  [ "$cpus" != all ] || cp home.ssc "written-$count.ssc"
done

# The long run again, told to use io_uring: where the kernel has none, and
# where it has (when it does here).
rm -f home.ssc mysys.txt kept.txt trace.*
env COMSPEC="$WORK/keep" ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
  VORNHELM_BLOCK_WRITES=io_uring \
  strace -ff -ttt -y -e trace=write,io_uring_setup -e inject=io_uring_setup:error=ENOSYS -o trace \
  setsid "$VORNHELM" --seed "$SEED" <answers.txt >out.txt 2>err.txt
expect_eq 0 "$?" "exit status without io_uring"
expect_eq "" "$(cat err.txt)" "what a run without io_uring says"
grep -q "io_uring_setup(.*ENOSYS" trace.* || fail "io_uring_setup was not refused"
cmp -s home.ssc written-200.ssc || fail "the catalog without io_uring differs from that of write(2)"
expect_eq "$(blocks "$(stat -c %s home.ssc)")" "$(sizes /home.ssc)" "writes to the catalog without io_uring"
expect_eq "$(blocks "$(stat -c %s kept.txt)")" "$(sizes /mysys.txt)" "writes to the work file without io_uring"
rm -f home.ssc mysys.txt kept.txt
env COMSPEC="$WORK/keep" VORNHELM_BLOCK_WRITES=io_uring setsid "$VORNHELM" --seed "$SEED" \
  <answers.txt >out.txt 2>err.txt
expect_eq 0 "$?" "exit status through io_uring"
cmp -s home.ssc written-200.ssc || fail "the catalog through io_uring differs from that of write(2)"
# The ring is gone with the run, and with it every hold on the files: the
# next run, straight after, finds them free.
for name in Next Last; do
  printf '2home\nSol\n%s\n200\n1\n2\n1\n2\n0\n0\n' "$name" |
    env -u COMSPEC VORNHELM_BLOCK_WRITES=io_uring setsid "$VORNHELM" --seed "$SEED" >out.txt 2>err.txt
  expect_eq 0 "$?" "exit status of a run straight after one through io_uring ($(cat err.txt))"
done
pass
