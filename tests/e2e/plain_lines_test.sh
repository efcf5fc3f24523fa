#!/usr/bin/env bash
# Every failure the runs can meet ends with the screen's report as before,
# and then with one plain line on standard error: what failed, in which file
# (its full path) or answer (its question), and why in the host's words. A
# table of the failures, each made for real: names the rules refuse,
# folders that are missing, a file another process holds, files and file
# systems that refuse, disks too small (found before the run writes, or by
# the write that fails), a missing interpreter, numbers too large, input
# that ends or cannot be read.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"
need setsid python3

MOUNTS=()
HOLDER=""
trap 'cd / && for m in "${MOUNTS[@]}"; do umount "$m" 2>/dev/null; done
  [ -z "$HOLDER" ] || kill "$HOLDER" 2>/dev/null; cleanup' EXIT

W=$(cd "$WORK" && pwd -P)
Q_NAME='the answer to "Name of SSC FILE (dont type the .ssc):", which gets .ssc added'

fresh() {
  cd "$W" && rm -rf run && mkdir run && cd run || fail "no run folder"
}

# expect_plain WHAT MESSAGE LINE: the run ended with status 1, the report
# naming MESSAGE on standard output, and standard error holding exactly the
# plain line "vornhelm: MESSAGE: LINE".
expect_plain() {
  expect_eq 1 "$STATUS" "status for $1"
  grep -aqF "$2 in module VORNHELM at address " "$W/out.txt" ||
    fail "$1: the report did not read '$2': $(tr -d '\r' <"$W/out.txt")"
  expect_eq "vornhelm: $2: $3" "$(cat "$W/err.txt")" "the plain line for $1"
}

# run_answers ANSWERS [ENV=VALUE...]: the answers, as they are, as standard
# input, in the current folder, without a terminal.
run_answers() {
  local answers=$1
  shift
  printf '%s' "$answers" | env -u COMSPEC "$@" setsid -w "$VORNHELM" --seed "$SEED" >"$W/out.txt" 2>"$W/err.txt"
  STATUS=$?
}
mode3() { printf '3%s\nSol\nTerra\n0\n1\n2\n0\n0\n1\n1\n0\n0\n' "$1"; }

# hold FILE: another process holds an exclusive flock on FILE until
# release; sets HOLDER to its process id, the one the lock is listed with.
hold() {
  rm -f "$W/held"
  python3 -c 'import fcntl, os, sys, time
f = open(sys.argv[1], "a")
fcntl.flock(f, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
time.sleep(60)' "$1" "$W/held" &
  HOLDER=$!
  local deadline=$((SECONDS + PATIENCE))
  until [ -e "$W/held" ]; do
    ((SECONDS < deadline)) || fail "no lock could be taken on $1"
    sleep 0.01
  done
}
release() {
  kill "$HOLDER" && wait "$HOLDER" 2>/dev/null
  HOLDER=""
}

# --- Names the rules refuse (the catalog name is the only name typed) --------
while IFS='|' read -r name message line; do
  fresh
  mode3 "$name" >answers
  env -u COMSPEC setsid -w "$VORNHELM" --seed "$SEED" <answers >"$W/out.txt" 2>"$W/err.txt"
  STATUS=$?
  expect_plain "the name '$name'" "$message" "the file name \"$name.ssc\" is refused: $line ($Q_NAME)"
done <<'NAMES'
toolongname|Bad file name|at most 8 characters before the dot
|Bad file name|the name before the full stop is empty
home.x|Bad file name|at most one full stop in a name (the .ssc is added to the catalog name)
a*b|Bad file name|the character * is not allowed in a file name (none of +,:;<=>[]|"*?)
a\\b|Bad file name|a folder name is empty (two separators in a row, or one at the end)
..\..\..\..\..\..\..\..\..\..\..\..\..\..\..\..\home|Bad file name|.. would go above the root folder
1:home|Bad file name|a drive is a letter before the colon
D:home|Device unavailable|there is no drive D: here; C: is the only one, and its root is the folder /
.local/share/celestia/extras/home|Bad file name|its folder part ".local" breaks a rule (the name before the full stop is empty); -C DIR takes any folder, so the answer names just the catalog
extras/my.add.ons/home|Bad file name|its folder part "my.add.ons" breaks a rule (at most one full stop in a name (the .ssc is added to the catalog name)); -C DIR takes any folder, so the answer names just the catalog
NAMES
fresh
printf '3a\001b\nSol\nTerra\n0\n1\n2\n0\n0\n1\n1\n0\n0\n' >answers
env -u COMSPEC setsid -w "$VORNHELM" --seed "$SEED" <answers >"$W/out.txt" 2>"$W/err.txt"
STATUS=$?
expect_plain "a control character in the name" "Bad file name" \
  "the file name \"a$(printf '\001')b.ssc\" is refused: the control character 1 is not allowed in a file name ($Q_NAME)"

# --- Folders, locks, files and folders in the way ------------------------------
fresh
run_answers "$(mode3 'nosuch\home')"$'\n'
expect_plain "a missing folder" "Path not found" \
  "cannot create $W/run/nosuch/home.ssc: the folder $W/run/nosuch does not exist; -C DIR takes any folder, so the answer names just the catalog"
# A folder part the name rules count down to another name: the folder made
# as typed is not the one looked for.
fresh
mkdir addonsdir
run_answers "$(mode3 'addonsdir/home')"$'\n'
expect_plain "a folder part counted down" "Path not found" \
  "cannot create $W/run/addonsdi.r/home.ssc: the folder $W/run/addonsdi.r does not exist; the answer's folder part \"addonsdir\" counts as \"addonsdi.r\" by the name rules; -C DIR takes any folder, so the answer names just the catalog"
fresh
printf 'x' >plain
run_answers "$(mode3 'plain\home')"$'\n'
expect_plain "a file where a folder should be" "Path not found" \
  "cannot open for appending $W/run/plain/home.ssc: $W/run/plain is a file, not a folder; -C DIR takes any folder, so the answer names just the catalog"

for held in mysys.txt home.ssc; do
  fresh
  hold "$held"
  run_answers "$(mode3 home)"$'\n'
  expect_plain "$held held by another process" "Permission denied" \
    "cannot append to $W/run/$held: another run (process $HOLDER) is using it; wait for that run to end, or name another file"
  release
done
fresh
for folder in mysys.txt home.ssc; do
  fresh
  mkdir "$folder"
  run_answers "$(mode3 home)"$'\n'
  expect_plain "a folder named $folder" "Path/File access error" \
    "cannot open for appending $W/run/$folder: Is a directory"
done

# A file that may be written but not read: only a user other than root
# meets that.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  fresh
  chmod o+x "$W" && chmod 777 .
  : >home.ssc
  chmod 222 home.ssc
  mode3 home >answers
  # A copy of the binary that user can reach: the tree may lie in a folder
  # only root may enter, such as /root.
  { cp "$VORNHELM" "$W/vornhelm" && chmod 755 "$W/vornhelm"; } || fail "no copy of the binary"
  setpriv --reuid=65534 --regid=65534 --clear-groups env -u COMSPEC "$W/vornhelm" --seed "$SEED" \
    <answers >"$W/out.txt" 2>"$W/err.txt"
  STATUS=$?
  expect_plain "a catalog that may be written, not read" "Path/File access error" \
    "cannot append to $W/run/home.ssc: it may be written but not read, and appending reads its end first"
else
  skip_part "setpriv is missing, or the test is not root, so a write-only catalog did not run"
fi

# --- The interpreter, numbers, the input --------------------------------------
fresh
run_answers "$(mode3 home)"$'\n' "COMSPEC=$W/no-such-interpreter"
expect_plain "a missing interpreter" "Illegal function call" \
  "cannot start the command interpreter $W/no-such-interpreter (COMSPEC) to delete the work file: No such file or directory"
fresh
run_answers $'3home\nSol\nTerra\n1\n1000\n5000\n1\n1\n3E+38\n3E+38\n0\n0\n'
expect_plain "an overflow" "Overflow" \
  "a value of the system comes out beyond 3.402823E+38, the largest a single-precision number holds; answer smaller counts, sizes, distances or factors"
fresh
run_answers $'3home\nSol\nTerra\n'
expect_plain "input that ends" "Input past end of file" \
  'no answer to "How many Planets in solar system": standard input ended before its line did'
fresh
env -u COMSPEC setsid -w "$VORNHELM" --seed "$SEED" </ >"$W/out.txt" 2>"$W/err.txt"
STATUS=$?
expect_plain "input that cannot be read" "Device I/O error" \
  "cannot read the answers from standard input: Is a directory"

# --- Space: file systems of our own ---------------------------------------------
# mount_small FOLDER OPTIONS: a tmpfs there, taken away at the end.
mount_small() {
  mkdir -p "$1" && mount -t tmpfs -o "$2" tmpfs "$1" 2>/dev/null || return 1
  MOUNTS+=("$1")
}
fresh
if mount_small "$W/small" size=64k; then
  # The least 300 asteroids write does not fit 64 kB: ended before the work
  # file takes a byte, in the work file's folder and in the catalog's alone.
  for where in work catalog; do
    rm -rf "${W:?}/small/"* "$W/run/"*
    if [ $where = work ]; then
      cd "$W/small" && name='..\run\home' needs="for the work file in $W/small"
    else
      cd "$W/run" && name='..\small\home' needs="for the catalog's growth in $W/small"
    fi
    run_answers "$(asteroid_answers "$name" Sol 300)"$'\n'
    expect_eq 1 "$STATUS" "status when the $where cannot fit"
    grep -aqF "Disk full in module VORNHELM" "$W/out.txt" || fail "no Disk full when the $where cannot fit"
    [[ $(cat "$W/err.txt") =~ ^"vornhelm: Disk full: the answers need at least "[0-9.]+" kB ("[0-9]+" bytes) $needs, and "[0-9.]+" kB ("[0-9]+" bytes) is free there"$ ]] ||
      fail "the plain line when the $where cannot fit: $(cat "$W/err.txt")"
    left=$(ls -A "$W/small")
    [ -z "$left" ] || fail "a run that could not fit left $left"
    [ ! -e "$W/run/home.ssc" ] && [ ! -e "$W/run/mysys.txt" ] || fail "a run that could not fit wrote"
  done
  # Both on the one file system: each fits, the two together do not.
  rm -rf "${W:?}/small/"*
  cd "$W/small" || fail "no small folder"
  run_answers "$(asteroid_answers home Sol 80)"$'\n'
  [[ $(cat "$W/err.txt") == *"for the work file and the catalog's growth together"* ]] ||
    fail "the plain line when the two together cannot fit: $(cat "$W/err.txt")"
  # The least fits, what is written does not: the write that fails says so.
  # (The journal beside the work file takes a block of the 64 kB.)
  rm -rf "${W:?}/small/"*
  run_answers "$(asteroid_answers '..\run\home' Sol 125)"$'\n'
  expect_plain "a disk that fills up" "Disk full" \
    "cannot write $W/small/mysys.txt: No space left on device"
  cd "$W" && umount "$W/small"

  # No room for another file: the directory is full.
  mount_small "$W/small" nr_inodes=2 || fail "no tmpfs with two inodes"
  : >"$W/small/taken"
  cd "$W/run" || fail "no run folder"
  run_answers "$(mode3 '..\small\home')"$'\n'
  expect_plain "a folder with no room for a file" "Too many files" \
    "cannot create $W/small/home.ssc: No space left on device"
  cd "$W" && umount "$W/small"

  # A read-only file system.
  mount_small "$W/small" size=64k || fail "no tmpfs"
  : >"$W/small/home.ssc"
  mount -o remount,ro "$W/small"
  for name in home new; do
    cd "$W/run" && rm -f ./*
    run_answers "$(mode3 "..\\small\\$name")"$'\n'
    if [ $name = home ]; then doing="cannot open for appending"; else doing="cannot create"; fi
    expect_plain "a read-only file system ($name)" "Permission denied" \
      "$doing $W/small/$name.ssc: Read-only file system"
  done
  cd "$W" && umount "$W/small"
else
  skip_part "mount is not permitted here, so the small and read-only file systems did not run"
fi

# Past the file size limit, SIGXFSZ ignored: the write is refused.
fresh
(ulimit -f 8 && trap '' XFSZ && run_answers "$(asteroid_answers home Sol 100)"$'\n' &&
  expect_plain "the file size limit" "Disk full" \
    "cannot write $W/run/mysys.txt: File too large") || exit 1
pass
