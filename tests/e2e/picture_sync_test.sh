#!/usr/bin/env bash
# The picture is on the disk before its name is: strace sees the new
# picture's file fsynced before it is renamed over the old one, and the
# folder fsynced after, so a crash leaves the old picture or the whole new
# one, never a name for an empty file.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
need strace setsid
strace -f -o /dev/null true 2>/dev/null || skip "strace cannot trace here"
# The leak checker cannot run under ptrace.
export ASAN_OPTIONS="${ASAN_OPTIONS:-verify_asan_link_order=0}:detect_leaks=0"

mkdir "$WORK/run"
printf 'old picture' >"$WORK/run/sol.svg"
printf '2home\nSol\nRock\n3\n1\n2\n1\n2\n0\n0\n' >"$WORK/answers"
(cd "$WORK/run" && setsid -w strace -f -y -e trace=fsync,fdatasync,rename,renameat,renameat2 \
  -o "$WORK/trace" "$VORNHELM" --seed 5 --plot sol.svg <"$WORK/answers" >out 2>err) ||
  fail "the run with --plot failed: $(cat "$WORK/run/out" "$WORK/run/err")"
grep -q '<svg' "$WORK/run/sol.svg" || fail "the picture was not replaced"

# The calls from the picture's first on, one word each: "file" for an
# fsync of the new picture's file, "rename" for putting it in place,
# "folder" for an fsync of the folder (the catalog's syncs it before).
order=$(awk -v folder="$(cd "$WORK/run" && pwd -P)" '
  /f(data)?sync\(/ && /\.sol\.svg\.part-/ { print "file"; seen = 1; next }
  /rename/ && /\.sol\.svg\.part-/ { print "rename"; seen = 1; next }
  seen && /f(data)?sync\(/ && index($0, "<" folder ">") { print "folder" }
' "$WORK/trace" | uniq | head -n 3 | tr '\n' ' ')
expect_eq "file rename folder " "$order" "the picture's calls in order (fsync of the file, rename, fsync of the folder)"
pass
