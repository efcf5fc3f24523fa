#!/usr/bin/env bash
# The star a system goes round, for Celestia: --new-star writes it to
# NAME.stc beside the catalog (once, and whole or not at all), a run around
# a star Celestia's data does not hold says so, and -C DIR runs in any
# folder, the command line's paths still taken from where the run started.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"
need_real_reader

# planets NAME STAR: mode 3, one planet with one moon.
planets() {
  printf '3%s\n%s\nKel\n1\n1\n2\n1\n1\n1\n1\n0.2\n5\n' "$1" "$2"
}
# run_star ARGS...: a run of `planets` from the file answers, without a
# terminal. Sets STATUS.
run_star() {
  env -u COMSPEC setsid "$VORNHELM" --seed "$SEED" "$@" <answers >out.txt 2>err.txt
  STATUS=$?
}
fresh() {
  cd "$WORK" && rm -rf run && mkdir run && cd run || fail "no run folder"
}
expect_err() {
  [ "$(cat err.txt)" = "$1" ] || fail "$2: standard error says: $(cat err.txt)"
}
# Nor the user's own Celestia folder.
export HOME="$WORK/home" XDG_DATA_HOME=
mkdir -p "$HOME"

# --- The star, written -------------------------------------------------------
fresh
planets home Vornstar >answers
run_star --new-star
expect_eq 0 "$STATUS" "status of a --new-star run"
expect_err "" "a --new-star run"
tr -d '\r' <home.stc >stc.txt
[ "$(head -n 1 stc.txt)" = "# The star of home.ssc (seed $SEED), written by vornhelm --new-star" ] ||
  fail "the star's comment: $(head -n 1 stc.txt)"
awk 'NR == 2 && $0 != "\"Vornstar\"" { exit 1 }
     NR == 3 && $0 != "{" { exit 1 }
     NR == 4 && !($1 == "RA" && $2 >= 0 && $2 < 360) { exit 1 }
     NR == 5 && !($1 == "Dec" && $2 >= -90 && $2 <= 90) { exit 1 }
     NR == 6 && !($1 == "Distance" && $2 >= 10 && $2 <= 100) { exit 1 }
     NR == 7 && $0 != "\tSpectralType \"G2V\"" { exit 1 }
     NR == 8 && $0 != "\tAbsMag 4.78" { exit 1 }
     NR == 9 && $0 != "}" { exit 1 }
     END { if (NR != 9) exit 1 }' stc.txt || fail "the star entry: $(cat stc.txt)"
[ "$(grep -c $'\r$' home.stc)" = 9 ] || fail "the star's lines do not end in CR LF as the catalog's"
cp home.ssc "$WORK/vornstar.ssc" && cp home.stc "$WORK/vornstar.stc"
expect_eq clean "$(verdict_of home.ssc)" "the real reader's verdict on the catalog of a --new-star run"

# The same run elsewhere gives the same star, and the catalog is the one a
# run without --new-star writes.
fresh
planets home Vornstar >answers
run_star --new-star
cmp -s home.stc "$WORK/vornstar.stc" || fail "the same run wrote another star"
fresh
planets home Vornstar >answers
run_star
cmp -s home.ssc "$WORK/vornstar.ssc" || fail "--new-star changed the catalog"
[ ! -e home.stc ] || fail "a run without --new-star wrote a star"

# A file that defines the star already (in any letter case) is left as it
# is, and says so; another star is appended after its last line, which it
# ends.
fresh
planets home Vornstar >answers
printf '"Alpha:VORNSTAR" { RA 1 Dec 2 Distance 30 SpectralType "K0V" AbsMag 5 }' >home.stc
snapshot home.stc
run_star --new-star=K1V
expect_eq 0 "$STATUS" "status with the star defined already"
expect_as_before "a star defined already"
expect_err "vornhelm: $WORK/run/home.stc defines the star \"Vornstar\" already, so it is left as it is" \
  "a star defined already"
planets home Other >answers
run_star --new-star=M5V
expect_eq 0 "$STATUS" "status of a second star"
tr -d '\r' <home.stc | sed -n '1p;2p;3p' >head.txt
printf '%s\n' '"Alpha:VORNSTAR" { RA 1 Dec 2 Distance 30 SpectralType "K0V" AbsMag 5 }' \
  "# The star of home.ssc (seed $SEED), written by vornhelm --new-star" '"Other"' |
  cmp -s - head.txt || fail "the second star does not follow the first: $(cat head.txt)"
grep -q $'^\tAbsMag 14.20\r$' home.stc || fail "an M5V star's magnitude: $(cat home.stc)"

# The star is named as the catalog names the parent of its bodies, escapes
# and the rewrite's changes (a full stop after a blank) and all.
fresh
planets home 'Vorn "x" * . ab' >answers
run_star --new-star
expect_eq 0 "$STATUS" "status of a star with a name the catalog changes"
parent=$(grep -a '^"Kel 1" "' home.ssc | tr -d '\r' | sed 's/^"Kel 1" //')
[ -n "$parent" ] && [ "$(sed -n 2p home.stc | tr -d '\r')" = "$parent" ] ||
  fail "the star is named $(sed -n 2p home.stc), the catalog's bodies go round $parent"

# A star name holding / (a belt around a planet) is no star.
fresh
printf '2belt\nSol/Earth\nRock\n2\n1\n2\n1\n2\n0\n0\n' >answers
run_star --new-star
expect_eq 0 "$STATUS" "status for a belt around a planet"
[ ! -e belt.stc ] || fail "a belt around a planet got a star"

# --- Does Celestia know the star? --------------------------------------------
DATA="$WORK/celestia"
mkdir -p "$DATA/data" "$DATA/extras/addon" "$WORK/xdg/Celestia/extras/mine"
printf '32349:Sirius:ALF CMa:9 CMa\n71683:Rigil Kentaurus\n' >"$DATA/data/starnames.dat"
printf '"Gliese 581:GJ 581"\n{\n\tRA 229.86 Dec -7.72 Distance 20.4\n\tSpectralType "M3V" AbsMag 11.6\n}\n' \
  >"$DATA/extras/addon/gliese.stc"
printf '"Homestar" { RA 1 Dec 2 Distance 30 SpectralType "K0V" AbsMag 5 }\n' \
  >"$WORK/xdg/Celestia/extras/mine/own.stc"
while IFS='|' read -r star known; do
  fresh
  planets home "$star" >answers
  CELESTIA_DATA=$DATA XDG_DATA_HOME=$WORK/xdg run_star
  expect_eq 0 "$STATUS" "status around $star"
  if [ "$known" = yes ]; then
    expect_err "" "a star Celestia knows ($star)"
  else
    expect_err "vornhelm: warning: Celestia knows no star named \"$star\", so it will show none of this system; --new-star writes one to $WORK/run/home.stc" \
      "a star Celestia does not know ($star)"
  fi
done <<'STARS'
Vornstar|no
sirius|yes
9 CMa|yes
gj 581|yes
Homestar|yes
32349|no
STARS
# Not with --new-star, nor when the star is beside the catalog, nor
# without data.
fresh
planets home Vornstar >answers
CELESTIA_DATA=$DATA run_star --new-star
expect_err "" "a --new-star run around a star Celestia does not know"
CELESTIA_DATA=$DATA run_star
expect_eq 0 "$STATUS" "status of a second run around the star home.stc defines"
grep -q "Celestia knows no star" err.txt && fail "a star its own home.stc defines: $(cat err.txt)"
fresh
planets home Vornstar >answers
run_star
expect_err "" "a run where no data of Celestia's is found"

# --- -C DIR ------------------------------------------------------------------
# The folder Celestia reads the user's add-ons from, hidden, with a long
# name and reached through a symbolic link.
fresh
ADDON="$HOME/.local/share/Celestia/extras/a folder name longer than eight characters"
mkdir -p "$ADDON" && ln -s "$ADDON" "$WORK/run/link"
planets home Vornstar >answers
run_star -C link --new-star --plot vorn.svg --report
expect_eq 0 "$STATUS" "status of a run with -C"
cmp -s "$ADDON/home.ssc" "$WORK/vornstar.ssc" || fail "-C: the catalog is not the one of the run"
cmp -s "$ADDON/home.stc" "$WORK/vornstar.stc" || fail "-C: the star is not the one of the run"
expect_eq clean "$(verdict_of "$ADDON/home.ssc")" "the real reader's verdict on the add-on's catalog"
[ -s vorn.svg ] || fail "-C: the picture is not where the run started"
[ ! -e "$ADDON/vorn.svg" ] || fail "-C: the picture went to the folder the run works in"
grep -qF "vornhelm: $ADDON/home.ssc: 2 bodies" err.txt || fail "-C: the report says: $(cat err.txt)"
env -u COMSPEC "$VORNHELM" -C / --answers-of link/home.ssc >again.txt 2>err.txt ||
  fail "--answers-of with -C: $(cat err.txt)"
cmp -s answers again.txt || fail "--answers-of with -C read another file"
mkdir elsewhere
env -u COMSPEC setsid "$VORNHELM" -C elsewhere --again link/home.ssc >out.txt 2>err.txt ||
  fail "--again with -C: $(cat err.txt)"
cmp -s elsewhere/home.ssc "$ADDON/home.ssc" || fail "--again with -C made another catalog"

# A folder that is not there is refused before the screen is touched.
fresh
planets home Vornstar >answers
run_star -C "$WORK/run/missing"
expect_eq 2 "$STATUS" "status for a missing -C folder"
grep -qF "vornhelm: -C $WORK/run/missing: there is no such folder" err.txt ||
  fail "a missing -C folder: $(cat err.txt)"
[ -z "$(ls)" ] || [ "$(ls)" = "answers
err.txt
out.txt" ] || fail "a missing -C folder left files: $(ls)"
[ ! -s out.txt ] || fail "a missing -C folder touched the screen"
# On a terminal: the refusal and nothing else, the screen not cleared; the
# same for a type Celestia does not read.
if have tmux "the refusals on a terminal"; then
  cd "$WORK" && start_shell
  for arguments in "-C missing" "--new-star=g2v"; do
    shell_run "./vh $arguments"
    expect_eq 2 "$(wait_exit 10)" "status of $arguments on a terminal"
    screen | grep -q "Exit Program" && fail "the screen was drawn before refusing $arguments"
    screen | grep -q "^vornhelm: ${arguments%%=*}" || fail "no refusal of $arguments on the terminal"
  done
  stop_session
fi

# --- Faults: the catalog is complete, the star whole or not at all -----------
# A folder in the star's place.
fresh
planets home Vornstar >answers
mkdir home.stc
run_star --new-star
expect_report "Path/File access error"
grep -qF "vornhelm: Path/File access error: cannot open for appending $WORK/run/home.stc: Is a directory" \
  err.txt || fail "the plain line of a folder in the star's place: $(cat err.txt)"
cmp -s home.ssc "$WORK/vornstar.ssc" || fail "the catalog is not whole after the star failed"

# Another run holds the star file: the catalog is complete, the star file
# as it was.
if have python3 "the star file held by another run"; then
  fresh
  planets home Vornstar >answers
  printf '# my stars\n' >home.stc
  snapshot home.stc
  python3 -c 'import fcntl, sys, time
f = open(sys.argv[1], "a")
fcntl.flock(f, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
time.sleep(60)' home.stc "$WORK/held" &
  HOLDER=$!
  in_background "$HOLDER"
  deadline=$((SECONDS + PATIENCE))
  until [ -e "$WORK/held" ]; do
    ((SECONDS < deadline)) || fail "no lock could be taken on home.stc"
    sleep 0.01
  done
  run_star --new-star
  kill "$HOLDER" && wait "$HOLDER" 2>/dev/null
  expect_report "Permission denied"
  grep -qF "cannot append to $WORK/run/home.stc: another run (process $HOLDER) is using it" err.txt ||
    fail "the plain line of a star file held by another run: $(cat err.txt)"
  expect_as_before "a star file held by another run"
  cmp -s home.ssc "$WORK/vornstar.ssc" || fail "the catalog is not whole after the held star file"
fi

# A signal as the star is written: strace makes the write fail and sends
# SIGTERM with it. The star file is as it was, the catalog complete.
if have strace "the signal as the star is written"; then
  fresh
  planets home Vornstar >answers
  printf '# my stars\n' >home.stc
  snapshot home.stc home.stc-journal
  env ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" strace -f -o strace.log -P "$PWD/home.stc" \
    -e trace=write,pwrite64 -e inject=write,pwrite64:error=EINTR:signal=SIGTERM:when=1 \
    setsid -w "$VORNHELM" --seed "$SEED" --new-star <answers >out.txt 2>err.txt
  STATUS=$?
  expect_eq 143 "$STATUS" "status after SIGTERM as the star is written ($(tail -n 3 strace.log))"
  grep -q 'The star of home.ssc' strace.log || fail "the signal came at another write: $(cat strace.log)"
  expect_as_before "SIGTERM as the star is written"
  cmp -s home.ssc "$WORK/vornstar.ssc" || fail "the catalog is not whole after the signal"
fi

# Killed once the star is written but before it is synced: the next run
# that writes a star there puts the file back first, and says so.
if have strace "the run killed as the star is synced"; then
  fresh
  planets home Vornstar >answers
  printf '# my stars\n' >home.stc
  snapshot home.stc
  # The shell's own word of the kill goes with the run's standard error.
  {
    env ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" strace -f -o strace.log -P "$PWD/home.stc" \
      -e trace=fsync,fdatasync -e inject=fsync,fdatasync:signal=SIGKILL:when=1 \
      setsid -w "$VORNHELM" --seed "$SEED" --new-star <answers >out.txt
    STATUS=$?
  } 2>err.txt
  expect_eq 137 "$STATUS" "status of the run killed as the star is synced"
  [ -e home.stc-journal ] && grep -q Vornstar home.stc ||
    fail "the killed run left no star and journal to put back: $(ls)"
  cmp -s home.ssc "$WORK/vornstar.ssc" || fail "the catalog is not whole after the kill"
  planets home Other >answers
  run_star --new-star
  expect_eq 0 "$STATUS" "status of the run after the kill"
  grep -q "^vornhelm: .*$WORK/run/home.stc" err.txt || fail "the put back is not told: $(cat err.txt)"
  grep -q Vornstar home.stc && fail "the killed run's star is still there"
  head -c "$(size_of "$WORK/before/0")" home.stc | cmp -s - "$WORK/before/0" ||
    fail "the star file does not begin with what it held before the killed run"
  grep -q '^"Other"' home.stc || fail "the run after the kill wrote no star"
  [ -z "$(find . -name '*-journal')" ] || fail "a journal is left after the run after the kill"
fi

# A disk that fills: one file system, made fuller run by run. Each run ends
# whole (catalog and star) or with "Disk full", when the star file is as it
# was, and some run fills it between the catalog and the star.
cd "$WORK" && mkdir -p small
trap 'umount "$WORK/small" 2>/dev/null; cleanup' EXIT
if mount -t tmpfs -o size=64k tmpfs small 2>/dev/null; then
  between=0
  for pages in $(seq 0 15); do
    cd "$WORK/small" && rm -rf -- ./* || fail "cannot empty the small file system"
    head -c 8192 /dev/zero | tr '\0' '#' >home.stc
    head -c $((pages * 4096)) /dev/zero >filler 2>/dev/null
    planets home Vornstar >"$WORK/answers"
    snapshot home.stc
    env -u COMSPEC setsid "$VORNHELM" --seed "$SEED" --new-star <"$WORK/answers" >"$WORK/out.txt" \
      2>"$WORK/err.txt"
    STATUS=$?
    if [ "$STATUS" = 0 ]; then
      tail -c "$(size_of "$WORK/vornstar.stc")" home.stc | cmp -s - "$WORK/vornstar.stc" ||
        fail "$pages pages filled: the run ended well without the whole star"
      continue
    fi
    expect_eq 1 "$STATUS" "status with $pages pages filled"
    grep -q "^vornhelm: Disk full: " "$WORK/err.txt" ||
      fail "$pages pages filled: the plain line says $(cat "$WORK/err.txt")"
    expect_as_before "the star file with $pages pages filled"
    [ -z "$(find . -name '*-journal')" ] || fail "$pages pages filled: a journal is left"
    if [ -e home.ssc ]; then
      cmp -s home.ssc "$WORK/vornstar.ssc" || fail "$pages pages filled: the catalog is not whole"
      grep -qF "$WORK/small/home.stc" "$WORK/err.txt" ||
        fail "$pages pages filled: the plain line does not name the star file: $(cat "$WORK/err.txt")"
      between=$((between + 1))
    fi
  done
  ((between > 0)) || fail "no run filled the disk between the catalog and the star"
  cd "$WORK" && umount small
else
  skip_part "mount is not permitted here, so the full file system did not run"
fi

pass
