#!/usr/bin/env bash
# A journal no one can turn against another's files, and a run that never
# appends onto a file a killed run may have torn. With two real users and a
# folder all may write to (mode 1777), each way of turning a journal or a
# link against someone is tried: a journal another user planted beside
# root's catalog, or beside another user's, with a length to make it huge
# or a line to have it removed; a link planted in the shared folder; a
# killed run's folder copied with cp -a; and, on a file system that keeps
# no birth times, a catalog replaced by another file with the same inode.
# Each is refused with status 1 and a line that names the journal or the
# link, and no byte of anyone's file changes. The genuine case goes on
# working: a killed run is put back on both file systems.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"
need gcc python3 cmp
[ "$(id -u)" = 0 ] || skip "making users and running as them needs root"
need useradd userdel runuser
SHIM=$WORK/kill_point.so
gcc -O2 -shared -fPIC -o "$SHIM" "$HERE/kill_point_shim.c" -ldl || fail "the kill-point shim did not build"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0"

# Two users of their own, removed at the end, whatever happens.
MALLORY=vhm$$
ALICE=vha$$
MOUNTED=
end_users() {
  [ -z "$MOUNTED" ] || umount "$MOUNTED" 2>/dev/null
  userdel "$MALLORY" 2>/dev/null
  userdel "$ALICE" 2>/dev/null
  cleanup
}
trap end_users EXIT
useradd -M -N -s /usr/sbin/nologin "$MALLORY" || fail "no user $MALLORY"
useradd -M -N -s /usr/sbin/nologin "$ALICE" || fail "no user $ALICE"
chmod 755 "$WORK"
echo "fs.protected_symlinks is $(cat /proc/sys/fs/protected_symlinks 2>/dev/null || echo unknown)"

# as USER CMD...: the command run as USER, the environment kept bare.
as() {
  local user=$1
  shift
  runuser -u "$user" -- env -u COMSPEC "$@"
}
# run_as USER NAME: a mode-3 run of the catalog NAME in the current folder,
# as USER (root: the test's own). Sets STATUS.
run_as() {
  local user=$1 name=$2
  answers 3 "$name" >"$WORK/answers.$$"
  chmod 644 "$WORK/answers.$$"
  if [ "$user" = root ]; then
    env -u COMSPEC "$VORNHELM" --seed "$SEED" <"$WORK/answers.$$" >"$WORK/out.txt" 2>"$WORK/err.txt"
  else
    as "$user" "$VORNHELM" --seed "$SEED" <"$WORK/answers.$$" >"$WORK/out.txt" 2>"$WORK/err.txt"
  fi
  STATUS=$?
}
# killed_in FOLDER NAME: a run of NAME in FOLDER (as root) killed once half
# its catalog is written, so its journals stay.
killed_in() {
  # In a subshell that waits for it, whose note that its child was killed
  # goes nowhere.
  (
    cd "$1" && answers 3 "$2" | env -u COMSPEC LD_PRELOAD="$SHIM" KILL_POINT_FILE="$2.ssc" \
      KILL_POINT_BYTES=200 "$VORNHELM" --seed "$SEED" >/dev/null 2>&1
    exit 0
  ) 2>/dev/null
  [ -e "$1/$2.ssc-journal" ] || fail "the killed run in $1 left no journal"
}
# refused WHAT WORDS FILE...: the last run ended with status 1, its line on
# standard error holds WORDS, and each FILE is as kept in FILE.kept.
refused() {
  local what=$1 words=$2 file
  shift 2
  expect_eq 1 "$STATUS" "the status of $what"
  grep -q -- "$words" "$WORK/err.txt" || fail "$what: no line saying \"$words\": $(cat "$WORK/err.txt")"
  for file in "$@"; do
    cmp -s "$file" "$file.kept" || fail "$what: $file was changed"
  done
  echo "$what: refused, status 1: $(grep -m1 "$words" "$WORK/err.txt")"
}

# A real journal, as a killed run of root's leaves it, to plant elsewhere.
mkdir "$WORK/template" && cd "$WORK/template" || fail "no template folder"
run_as root home
killed_in "$WORK/template" home
cp home.ssc-journal "$WORK/journal.template"
chmod 644 "$WORK/journal.template"
# forged FIELD VALUE: the template's file line with one field changed, its
# check made anew (FNV-1a, 64 bits), as a forger would.
forged() {
  python3 - "$WORK/journal.template" "$1" "$2" <<'PY'
import sys
path, field, value = sys.argv[1], int(sys.argv[2]), sys.argv[3]
def check(text):
    h = 0xcbf29ce484222325
    for b in text.encode('latin-1'):
        h = ((h ^ b) * 0x100000001b3) % (1 << 64)
    return '%016x' % h
lines = open(path, encoding='latin-1').read().split('\n')
out = []
for line in lines:
    if line.startswith('file '):
        fields = line.rsplit(' ', 1)[0].split(' ')
        fields[field] = value
        text = ' '.join(fields)
        line = text + ' ' + check(text)
    out.append(line)
sys.stdout.write('\n'.join(out))
PY
}

# --- Journals planted by another user in a shared folder ------------------------
SHARED=$WORK/shared
mkdir -m 1777 "$SHARED" && cd "$SHARED" || fail "no shared folder"
printf 'root-only\r\n' >home.ssc
chmod 644 home.ssc
# The forged journal (mode 666, a birth time of 0, or a length of 10^12, or
# made and complete, so the file would be removed) against root's catalog.
for forgery in "plain:" "born 0:4 0" "huge length:5 1000000000000" "made, so removed:1 1"; do
  what=${forgery%%:*}
  change=${forgery#*:}
  if [ -n "$change" ]; then
    # shellcheck disable=SC2086 # the field and its value
    forged $change >"$WORK/forged"
  else
    cp "$WORK/journal.template" "$WORK/forged"
  fi
  chmod 644 "$WORK/forged"
  as "$MALLORY" cp "$WORK/forged" "$SHARED/home.ssc-journal"
  chmod 666 home.ssc-journal
  cp home.ssc home.ssc.kept && cp home.ssc-journal home.ssc-journal.kept
  run_as root home
  refused "another user's journal ($what) against root's catalog" "is $MALLORY (uid" home.ssc home.ssc-journal
  rm -f home.ssc-journal home.ssc.kept home.ssc-journal.kept mysys.txt mysys.txt-journal
done
# Another user's diary: planted beside alice's own file, at mode 0600.
as "$ALICE" sh -c "printf 'dear diary, today I wrote 36 bytes\r\n' >$SHARED/diary.ssc"
as "$MALLORY" cp "$WORK/journal.template" "$SHARED/diary.ssc-journal"
as "$MALLORY" chmod 600 "$SHARED/diary.ssc-journal"
cp diary.ssc diary.ssc.kept && cp diary.ssc-journal diary.ssc-journal.kept
run_as "$ALICE" diary
refused "another user's journal beside alice's diary" "is $MALLORY (uid" diary.ssc diary.ssc-journal
rm -f ./*.kept mysys.txt mysys.txt-journal

# --- A link planted in the shared folder -------------------------------------------
mkdir "$WORK/alice" && chown "$ALICE" "$WORK/alice"
as "$ALICE" sh -c "printf 'alice keeps this\r\n' >$WORK/alice/precious.txt"
cp "$WORK/alice/precious.txt" "$WORK/alice/precious.txt.kept"
as "$MALLORY" ln -s "$WORK/alice/precious.txt" "$SHARED/mysys.txt"
run_as "$ALICE" diary
refused "a link another user planted as mysys.txt" "is a symbolic link that uid" "$WORK/alice/precious.txt"
# The user's own link there is followed, as before.
rm -f "$SHARED/mysys.txt" "$SHARED/diary.ssc-journal"
as "$ALICE" ln -s "$WORK/alice/precious.txt" "$SHARED/mine.ssc"
run_as "$ALICE" mine
expect_eq 0 "$STATUS" "the status of a run through alice's own link ($(cat "$WORK/err.txt"))"
grep -q 'alice keeps this' "$WORK/alice/precious.txt" && grep -q 'created by Vornhelm' "$WORK/alice/precious.txt" ||
  fail "the run through alice's own link did not append to its target"
[ ! -e "$WORK/alice/precious.txt-journal" ] && [ ! -e "$SHARED/mine.ssc-journal" ] ||
  fail "a journal stayed after the run through alice's link"
echo "alice's own link in the shared folder: followed, status 0"

# --- A killed run's folder copied with cp -a ---------------------------------------
mkdir "$WORK/killed" && cd "$WORK/killed" || fail "no folder killed"
run_as root home
cp home.ssc "$WORK/old.ssc"
killed_in "$WORK/killed" home
cp -a "$WORK/killed" "$WORK/copy"
cd "$WORK/copy" || fail "no copy"
for file in home.ssc mysys.txt; do cp "$file" "$file.kept"; done
run_as root home
refused "the copied folder of a killed run" "cannot be applied" home.ssc mysys.txt
# The original is put back, then appended to.
cd "$WORK/killed" || fail "no folder killed"
run_as root home
expect_eq 0 "$STATUS" "the status of the run after the killed one in its own folder"
grep -q "^vornhelm: undid a run that was killed" "$WORK/err.txt" || fail "the undoing was not reported"
cmp -s <(head -c "$(stat -c %s "$WORK/old.ssc")" home.ssc) "$WORK/old.ssc" ||
  fail "the catalog after the killed run does not begin with its old bytes"
# The same run on a copy of the old catalog gives the same bytes.
mkdir "$WORK/fresh" && cp "$WORK/old.ssc" "$WORK/fresh/home.ssc" && cd "$WORK/fresh" || fail "no folder fresh"
run_as root home
cmp -s home.ssc "$WORK/killed/home.ssc" || fail "the catalog put back and appended to is not the old one and one run"
echo "the original folder of the killed run: put back, status 0"

# --- A file system without birth times ---------------------------------------------
if have mkfs.ext4 "the file system without birth times" && have losetup "the loop device"; then
  LOOP_IMAGE=$WORK/nobirth.img
  truncate -s 64M "$LOOP_IMAGE"
  mkfs.ext4 -q -I 128 "$LOOP_IMAGE" >"$WORK/mkfs.txt" 2>&1 || fail "mkfs.ext4 -I 128 failed: $(cat "$WORK/mkfs.txt")"
  mkdir "$WORK/nobirth"
  if mount -o loop "$LOOP_IMAGE" "$WORK/nobirth" 2>"$WORK/mount.txt"; then
    MOUNTED=$WORK/nobirth
    cd "$MOUNTED" || fail "no mounted folder"
    touch probe
    [ "$(stat -c %W probe)" = 0 ] || fail "the file system made with -I 128 keeps birth times"
    rm probe
    # Genuine: a catalog cut short by a kill is put back by its digest.
    run_as root home
    cp home.ssc "$WORK/old.ssc"
    killed_in "$MOUNTED" home
    # The work file the killed run made cannot be told from another made
    # since in its place: the run stops there.
    cp home.ssc home.ssc.kept && cp mysys.txt mysys.txt.kept
    run_as root home
    refused "a work file made by the killed run, where no birth times are kept" \
      "keeps no birth times" home.ssc mysys.txt
    # The user, told so, removes it with its journal; the catalog is put back.
    rm mysys.txt mysys.txt-journal ./*.kept
    run_as root home
    expect_eq 0 "$STATUS" "the status of the run after the work file was removed"
    cmp -s <(head -c "$(stat -c %s "$WORK/old.ssc")" home.ssc) "$WORK/old.ssc" ||
      fail "the catalog was not put back by its digest"
    echo "a catalog cut short, where no birth times are kept: put back by its digest, status 0"
    # Replaced: deleted after a killed run, and another file given its inode.
    killed_in "$MOUNTED" home
    inode=$(stat -c %i home.ssc)
    head -c 30000 /dev/urandom | base64 >"$WORK/other.txt"
    # The new file takes the lowest inode free, so the catalog's goes first.
    rm home.ssc
    cp "$WORK/other.txt" home.ssc
    rm mysys.txt mysys.txt-journal
    if [ "$(stat -c %i home.ssc)" = "$inode" ]; then
      cp home.ssc home.ssc.kept
      run_as root home
      refused "another file given the killed run's catalog's inode" "cannot be applied" home.ssc
      echo "    ($(stat -c %s home.ssc) bytes kept, inode $inode)"
    else
      skip_part "the new file did not get the old inode here, so the replaced catalog was not tried"
    fi
    cd "$WORK" && umount "$MOUNTED" && MOUNTED=
  else
    skip_part "no loop device could be mounted ($(cat "$WORK/mount.txt")), so the file system without birth times was not tried"
  fi
fi
pass
