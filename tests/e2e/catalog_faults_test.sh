#!/usr/bin/env bash
# Every file fault ends the run through the error report with its message
# and exit status 1, and loses no byte: an existing catalog keeps what it
# held, the work file stays on disk with every line written.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"

banners >one.txt
printf 'old catalog line\r\n' >old.txt

# fresh: an empty folder to run in, entered.
fresh() {
  cd "$WORK" && rm -rf run && mkdir run && cd run || fail "no run folder"
}

expect_work_file_kept() {
  expect_bytes mysys.txt "$WORK/one.txt" "work file after '$1'"
}

# The catalog name rules: refused after the whole work file is written.
for name in abcdefghi a.b '' 'x\' 'a*b' 'a?b' 'a;b' '..\..\..\..\..\..\..\..\..\..\x'; do
  fresh
  run_mode 3 "$name" -u COMSPEC
  expect_report "Bad file name"
  expect_work_file_kept "Bad file name ($name)"
  [ -z "$(ls | grep -F .ssc)" ] || fail "a refused name ($name) made a catalog"
done
fresh
run_mode 3 'D:home' -u COMSPEC
expect_report "Device unavailable"
expect_work_file_kept "Device unavailable"

fresh
run_mode 3 'nodir\home' -u COMSPEC
expect_report "Path not found"
expect_work_file_kept "Path not found"

fresh
mkdir home.ssc
run_mode 3 home -u COMSPEC
expect_report "Path/File access error"
expect_work_file_kept "a directory named home.ssc"

# A full disk: the catalog, then the work file, is /dev/full.
if [ -w /dev/full ]; then
  fresh
  ln -s /dev/full home.ssc
  run_mode 3 home -u COMSPEC
  expect_report "Disk full"
  expect_work_file_kept "Disk full on the catalog"
  fresh
  ln -s /dev/full mysys.txt
  run_mode 3 home -u COMSPEC
  expect_report "Disk full"
  [ -e home.ssc ] && fail "the catalog was touched after the work file failed"
else
  skip_part "no writable /dev/full, so the disk-full cases through it did not run"
fi

# COMSPEC naming a missing program: the catalog is complete, the work file
# stays.
fresh
run_mode 3 home "COMSPEC=$WORK/no-such-interpreter"
expect_report "Illegal function call"
expect_bytes home.ssc "$WORK/one.txt" "catalog before the interpreter failed"
expect_work_file_kept "Illegal function call"

# File systems of our own: a small one that fills up in the middle of the
# append, and a read-only one. Both need mount.
fresh
mkdir small
trap 'umount "$WORK/run/small" 2>/dev/null; cleanup' EXIT
if mount -t tmpfs -o size=8k tmpfs small 2>/dev/null; then
  # 4000 old bytes leave the catalog's page 96 bytes of room; the filler
  # takes the other page.
  head -c 4000 /dev/zero | tr '\0' 'o' >small/home.ssc
  head -c 4096 /dev/zero >small/filler 2>/dev/null
  cp small/home.ssc old-small.txt
  run_mode 3 'small\home' -u COMSPEC
  expect_report "Disk full"
  expect_work_file_kept "Disk full on a small file system"
  cmp -s -n 4000 small/home.ssc old-small.txt || fail "the full catalog lost old bytes"
  head -c "$(($(stat -c %s small/home.ssc) - 4000))" "$WORK/one.txt" >stored.txt
  tail -c +4001 small/home.ssc | cmp -s - stored.txt ||
    fail "the bytes stored on the full disk are not the run's first bytes"
  umount small
  rm mysys.txt

  mount -t tmpfs tmpfs small
  cp "$WORK/old.txt" small/home.ssc
  mount -o remount,ro small
  run_mode 3 'small\home' -u COMSPEC
  expect_report "Permission denied"
  expect_bytes small/home.ssc "$WORK/old.txt" "catalog on a read-only file system"
  expect_work_file_kept "a read-only file system"
  rm mysys.txt
  run_mode 3 'small\new' -u COMSPEC
  expect_report "Permission denied"
  [ -e small/new.ssc ] && fail "a catalog appeared on a read-only file system"
  umount small
else
  skip_part "mount is not permitted here, so the small and read-only file system cases did not run"
fi

# Permission cases as an unprivileged user (root opens a read-only file
# anyway), with a copy of the binary that user can run.
if command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
  cd "$WORK" || fail "no work folder"
  mkdir -p nobody && cp "$VORNHELM" nobody/vornhelm && chmod 755 "$WORK" nobody nobody/vornhelm
  chown 65534:65534 nobody
  as_nobody() {
    local mode=$1 name=$2
    (cd "$WORK/nobody" && answers "$mode" "$name" |
      env -u COMSPEC setpriv --reuid=65534 --regid=65534 --clear-groups setsid ./vornhelm \
        >out.txt 2>err.txt)
    STATUS=$?
  }
  cd nobody || fail "no folder for the unprivileged user"
  cp "$WORK/old.txt" home.ssc && chown 65534:65534 home.ssc && chmod 444 home.ssc
  as_nobody 3 home
  expect_report "Path/File access error"
  expect_bytes home.ssc "$WORK/old.txt" "read-only catalog"
  expect_work_file_kept "a read-only catalog"

  chmod 200 home.ssc
  as_nobody 3 home
  expect_report "Path/File access error"
  chmod 644 home.ssc
  expect_bytes home.ssc "$WORK/old.txt" "write-only catalog"

  rm -f mysys.txt home.ssc
  cp "$WORK/old.txt" mysys.txt && chmod 444 mysys.txt
  as_nobody 3 home
  expect_report "Path/File access error"
  expect_bytes mysys.txt "$WORK/old.txt" "read-only work file"
  [ -e home.ssc ] && fail "the catalog was written after the work file was refused"

  rm -f mysys.txt
  mkdir locked && chmod 555 locked
  as_nobody 3 'locked\home'
  expect_report "Path/File access error"
  expect_work_file_kept "a directory the user may not write"
  cd "$WORK" || fail "no work folder"
else
  skip_part "setpriv cannot switch to an unprivileged user here, so the permission cases did not run"
fi
pass
