#!/usr/bin/env bash
# Every file fault before the catalog is complete ends the run through the
# error report with its message and exit status 1, and takes back what the
# run began: the work file and the catalog hold the bytes they held before
# the run (a leftover work file is cut back to its own bytes, a Ctrl-Z the
# catalog's append began at is put back with the bytes after it), and a
# file the run made is gone. A fault after the catalog is complete takes
# nothing back, but the work file, spent, goes.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"

# fresh: an empty folder to run in, entered.
fresh() {
  cd "$WORK" && rm -rf run && mkdir run && cd run || fail "no run folder"
}

# no_catalog_made WHAT: no file named *.ssc appeared.
no_catalog_made() {
  [ -z "$(find . -name '*.ssc' -type f)" ] || fail "$1 made a catalog: $(find . -name '*.ssc' -type f)"
}

# --- Names the catalog cannot have -------------------------------------------
# Each is refused after the whole work file is written; the work file the
# run finds goes round none, plain and ctrlz.
kinds=(none plain ctrlz)
row=0
while IFS='|' read -r name message; do
  fresh
  mkdir dir.ssc
  lay "${kinds[row % 3]}" mysys.txt
  snapshot mysys.txt
  run_mode 3 "$name" -u COMSPEC
  expect_report "$message"
  expect_as_before "'$name' ($message), work file ${kinds[row % 3]}"
  no_catalog_made "a refused name ($name)"
  row=$((row + 1))
done <<'NAMES'
abcdefghi|Bad file name
a.b|Bad file name
|Bad file name
x\|Bad file name
a*b|Bad file name
a?b|Bad file name
a;b|Bad file name
..\..\..\..\..\..\..\..\..\..\x|Bad file name
D:home|Device unavailable
nodir\home|Path not found
dir|Path/File access error
NAMES

# --- The catalog is the work file ----------------------------------------------
# Reached through a symbolic or a hard link, it is refused before a byte of
# it is written, and the links stay as they were.
while read -r link work; do
  fresh
  lay "$work" mysys.txt
  if [ "$link" = symbolic ]; then ln -s mysys.txt home.ssc; else ln mysys.txt home.ssc; fi
  snapshot mysys.txt
  run_mode 3 home -u COMSPEC
  expect_report "Path/File access error"
  expect_as_before "a $link link to the work file ($work) as the catalog"
  if [ "$link" = symbolic ]; then
    expect_eq mysys.txt "$(readlink home.ssc)" "the symbolic link after the run"
  else
    [ home.ssc -ef mysys.txt ] || fail "the hard link is no longer the work file"
  fi
done <<'LINKS'
symbolic none
symbolic ctrlz
hard plain
hard ctrlz
LINKS

# --- Links to nothing ---------------------------------------------------------
# A catalog or a work file that is a symbolic link to a missing file ends
# the run at once with "Path not found", the error its missing target
# gives, and a line that says the link leads nowhere; the link stays as it
# was and no file is made through it. (The
# open once alternated between the two errors of such a link for ever.)
while read -r link target work; do
  fresh
  ln -s "$target" "$link"
  [ "$link" = mysys.txt ] || lay "$work" mysys.txt
  snapshot mysys.txt
  answers 3 home | env -u COMSPEC timeout "$PATIENCE" setsid "$VORNHELM" --seed "$SEED" >out.txt 2>err.txt
  STATUS=$?
  expect_report "Path not found"
  grep -aF "vornhelm: Path not found: cannot open for appending " err.txt |
    grep -qF ": it is a symbolic link to $target, which is not there" ||
    fail "the line for a $link linked to $target did not say so: $(cat err.txt)"
  [ "$link" = mysys.txt ] || expect_as_before "a $link linked to $target (work file $work)"
  expect_eq "$target" "$(readlink "$link")" "the link after the run"
  [ -z "$(find . -name 'missing*' -o -name '*-journal')" ] || fail "a file was made for a $link linked to $target"
done <<'DANGLING'
home.ssc   /nonexistent-folder/home.ssc  plain
home.ssc   missing.ssc                   none
mysys.txt  /nonexistent-folder/mysys.txt none
mysys.txt  missing.txt                   none
DANGLING

# --- A full disk -------------------------------------------------------------
# /dev/full as the catalog, then as the work file: a device has nothing to
# take back, but the other file does.
if [ -w /dev/full ]; then
  fresh
  ln -s /dev/full home.ssc
  lay plain mysys.txt
  snapshot mysys.txt
  run_mode 3 home -u COMSPEC
  expect_report "Disk full"
  expect_as_before "Disk full on /dev/full as the catalog"
  fresh
  ln -s /dev/full mysys.txt
  lay ctrlz home.ssc
  snapshot home.ssc
  run_mode 3 home -u COMSPEC
  expect_report "Disk full"
  expect_as_before "Disk full on /dev/full as the work file"
  expect_eq /dev/full "$(readlink mysys.txt)" "the work file's link after the run"
else
  skip_part "no writable /dev/full, so the disk-full cases through it did not run"
fi

# --- A file size limit -------------------------------------------------------------
# Past the limit a write fails and raises SIGXFSZ at the thread that made it
# (the run's own or the one writing a long file's blocks): the run ends as
# that signal, 153, unless the signal is ignored, when the write's failure
# is "Disk full". Either way both files are as before. The work file starts
# empty, so its blocks meet the limit (200 KiB) whole: a block cut by the
# limit would be a short write, "Disk full" at once.
for ignored in no yes; do
  fresh
  lay none mysys.txt
  lay ctrlz home.ssc
  snapshot mysys.txt home.ssc
  asteroid_answers home Sol 3000 >answers.txt
  (
    ulimit -f 200
    [ $ignored = no ] || trap '' XFSZ
    env -u COMSPEC setsid "$VORNHELM" --seed "$SEED" <answers.txt >out.txt 2>err.txt
  )
  STATUS=$?
  if [ $ignored = no ]; then
    expect_eq 153 "$STATUS" "status past the file size limit"
  else
    expect_report "Disk full"
  fi
  expect_as_before "past the file size limit (SIGXFSZ ignored: $ignored)"
done
# A catalog already past the limit fails at its first write, while the work
# file is still written beside it: the signal, or the failure, comes once
# the work file is complete, as it does when the catalog is written after.
for ignored in no yes; do
  fresh
  lay none mysys.txt
  head -c 250000 /dev/zero | tr '\0' 'c' >home.ssc
  snapshot mysys.txt home.ssc
  asteroid_answers home Sol 300 >answers.txt
  (
    ulimit -f 200
    [ $ignored = no ] || trap '' XFSZ
    env -u COMSPEC setsid "$VORNHELM" --seed "$SEED" <answers.txt >out.txt 2>err.txt
  )
  STATUS=$?
  if [ $ignored = no ]; then
    expect_eq 153 "$STATUS" "status with the catalog past the file size limit"
  else
    expect_report "Disk full"
  fi
  expect_as_before "the catalog past the file size limit (SIGXFSZ ignored: $ignored)"
done

# --- After the catalog is complete -----------------------------------------------
# An interpreter that cannot be started, and one that deletes nothing: the
# catalog stays complete, and the work file, whose every line it holds, is
# removed by the run itself, which would otherwise copy it again. The
# status and the message stay those of the interpreter's end.
banners 3 home >"$WORK/one.txt"
lay ctrlz "$WORK/ctrlz.txt"
{ head -c "$(($(grep -abo $'\032' "$WORK/ctrlz.txt" | cut -d: -f1)))" "$WORK/ctrlz.txt"
  cat "$WORK/one.txt"; } >"$WORK/complete.txt"
while read -r interpreter status; do
  fresh
  lay ctrlz home.ssc
  run_mode 3 home "COMSPEC=$interpreter"
  expect_eq "$status" "$STATUS" "exit status with COMSPEC=$interpreter"
  [ "$status" = 0 ] || expect_report "Illegal function call"
  expect_bytes home.ssc "$WORK/complete.txt" "catalog with COMSPEC=$interpreter"
  [ ! -e mysys.txt ] || fail "the spent work file stayed with COMSPEC=$interpreter"
  [ -z "$(find . -name '*-journal')" ] || fail "a journal stayed with COMSPEC=$interpreter"
done <<INTERPRETERS
$WORK/no-such-interpreter 1
$(type -P true) 0
INTERPRETERS

# --- File systems of our own ---------------------------------------------------
# A small one that fills up, in the work phase (the run's folder is on it,
# the catalog beside it) and in the rewrite (the catalog is on it); then a
# read-only one. Both need mount.
fresh
mkdir small
trap 'umount "$WORK/run/small" 2>/dev/null; cleanup' EXIT
# 300 asteroids are about 160 kB of work file and of catalog, and at least
# 136 kB by the run's own reckoning, which refuses to start on less: 152 kB
# let the run start and fill up in the middle.
if mount -t tmpfs -o size=152k tmpfs small 2>/dev/null; then
  # On three CPUs or more a long run writes the catalog while it writes the
  # work file, so each phase is a failure point of that overlap: the work
  # file fills while the catalog is being written, or the catalog fills
  # while the work file is. Kept to two CPUs, the same run rewrites after
  # the work file: its report, message and place, is the same. Below three
  # CPUs every run rewrites after, and that is the one way to try.
  if (($(nproc) >= 3)); then
    ways=(alongside)
    if have taskset "the disk-full cases on two CPUs"; then ways+=(serial); fi
  else
    ways=(serial)
  fi
  while read -r phase work catalog; do
    if [ "$phase" = work ]; then
      folder=small
      name='..\home'
      paths=(small/mysys.txt home.ssc)
    else
      folder=.
      name='small\home'
      paths=(mysys.txt small/home.ssc)
    fi
    for way in "${ways[@]}"; do
      rm -rf small/* home.ssc mysys.txt
      lay "$work" "${paths[0]}"
      lay "$catalog" "${paths[1]}"
      snapshot "${paths[@]}"
      kept=()
      [ "$way" = alongside ] || [ "${ways[0]}" = serial ] || kept=(taskset -c "$(two_cpus)")
      asteroid_answers "$name" Sol 300 >"$WORK/fill.txt"
      (cd "$folder" && env -u COMSPEC "${kept[@]}" setsid "$VORNHELM" --seed "$SEED" \
        <"$WORK/fill.txt" >"$WORK/run/out.txt" 2>&1)
      STATUS=$?
      expect_report "Disk full"
      expect_as_before "Disk full in the $phase phase, $way (work file $work, catalog $catalog)"
      cp out.txt "out-$way.txt"
    done
    [ "${#ways[@]}" = 1 ] || expect_bytes out-alongside.txt out-serial.txt \
      "the report of Disk full in the $phase phase, alongside and serial"
  done <<'FULL'
FULL
  umount small

  mount -t tmpfs tmpfs small
  lay ctrlz small/home.ssc
  mount -o remount,ro small
  while read -r name work; do
    lay "$work" mysys.txt
    snapshot mysys.txt small/home.ssc small/new.ssc
    run_mode 3 "$name" -u COMSPEC
    expect_report "Permission denied"
    expect_as_before "$name on a read-only file system (work file $work)"
  done <<'READONLY'
small\home plain
small\new none
READONLY
  umount small
else
  skip_part "mount is not permitted here, so the small and read-only file system cases did not run"
fi

# --- Permissions ---------------------------------------------------------------
# As an unprivileged user (root opens a read-only file anyway), with a copy
# of the binary that user can run.
if command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
  cd "$WORK" || fail "no work folder"
  mkdir -p nobody && cp "$VORNHELM" nobody/vornhelm && chmod 755 "$WORK" nobody nobody/vornhelm
  chown 65534:65534 nobody
  as_nobody() {
    (cd "$WORK/nobody" && answers 3 "$1" |
      env -u COMSPEC setpriv --reuid=65534 --regid=65534 --clear-groups setsid ./vornhelm \
        >out.txt 2>err.txt)
    STATUS=$?
  }
  cd nobody || fail "no folder for the unprivileged user"
  mkdir locked && chmod 555 locked
  # what: the file the user may not use, its mode, the work file found.
  while read -r what mode work; do
    rm -f mysys.txt home.ssc
    lay "$work" mysys.txt
    case $what in
      catalog) lay ctrlz home.ssc && chmod "$mode" home.ssc && name=home ;;
      work) chmod "$mode" mysys.txt && name=home ;;
      folder) name='locked\home' ;;
    esac
    chown 65534:65534 mysys.txt home.ssc 2>/dev/null
    snapshot mysys.txt home.ssc locked/home.ssc
    as_nobody "$name"
    expect_report "Path/File access error"
    chmod 644 home.ssc mysys.txt 2>/dev/null
    expect_as_before "a $what of mode $mode (work file $work)"
  done <<'MODES'
catalog 444 none
catalog 200 plain
work 444 ctrlz
folder 555 none
MODES
  cd "$WORK" || fail "no work folder"
else
  skip_part "setpriv cannot switch to an unprivileged user here, so the permission cases did not run"
fi
pass
