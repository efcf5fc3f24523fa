#!/usr/bin/env bash
# --plot FILE.svg as a person sees it: headless Chromium and librsvg's
# converter draw the pictures of the worked examples, of a random system of
# ten planets and of a belt past the bound of kept places; plot_check.py
# finds the star, every planet, the belt and the scale bar in the pixels
# where its own reading of the catalog puts them, and every label inside the
# picture. The catalog, the work file and the screen are the same bytes
# with or without a picture, and the command the heading gives makes both
# again. Then the failures: a picture no file can be made for is refused
# before the screen is touched, with status 2; a run that fails, breaks or
# is signalled (also at the picture's very last step) leaves an earlier
# picture as it was and no part of a new one.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"
need chromium rsvg-convert python3 setsid cmp
export ASAN_OPTIONS="${ASAN_OPTIONS:-verify_asan_link_order=0}"
CHECK=$HERE/plot_check.py
FIXTURES=$HERE/../fixtures/worked_examples

check() { python3 "$CHECK" "$@" || fail "plot_check.py $1 ${*:2} found the picture wrong"; }

# chromium_run ARGUMENTS...: headless Chromium in a profile of its own, as
# root without its sandbox (which root cannot use).
chromium_run() {
  local profile sandbox=()
  profile=$(mktemp -d "$WORK/profile.XXXXXX")
  [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
  timeout 120 chromium --headless --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" "${sandbox[@]}" --hide-scrollbars --force-device-scale-factor=1 \
    "$@" 2>>"$WORK/chromium.log"
  local status=$?
  rm -rf "$profile"
  return "$status"
}

# render SVG PNG: Chromium draws the picture at its own size.
render() {
  local size
  size=$(python3 "$CHECK" size "$1") || fail "no size in $1"
  chromium_run --window-size="${size/ /,}" --screenshot="$2" "file://$(readlink -f "$1")" \
    >/dev/null || fail "Chromium did not draw $1: $(tail -n 5 "$WORK/chromium.log")"
  [ -s "$2" ] || fail "Chromium drew no $2"
}

# check_picture CATALOG SVG NAME: the whole check of one picture, in both
# renderers; NAME names the PNG files it leaves in $WORK/png.
check_picture() {
  local catalog=$1 svg=$2 name=$3
  mkdir -p "$WORK/png"
  check document "$svg"
  render "$svg" "$WORK/png/$name.png"
  check places "$catalog" "$svg" "$WORK/png/$name.png" "chromium"
  rsvg-convert "$svg" -o "$WORK/png/$name-rsvg.png" 2>"$WORK/rsvg.log" ||
    fail "rsvg-convert refused $svg: $(cat "$WORK/rsvg.log")"
  check places "$catalog" "$svg" "$WORK/png/$name-rsvg.png" "rsvg"
  check wrapper "$svg" "$WORK/labels.html"
  chromium_run --dump-dom "file://$WORK/labels.html" >"$WORK/labels.dom" ||
    fail "Chromium did not lay out the labels of $svg"
  check labels "$svg" "$WORK/labels.dom"
}

# drawn ANSWERS SEED: runs the answers in a fresh folder with --plot and in
# another without, and checks that the two catalogs are the same bytes;
# leaves the first folder as $RUN.
drawn() {
  local answers=$1 seed=$2
  RUN=$WORK/drawn-$((++DRAWN)) && mkdir -p "$RUN/plain"
  (cd "$RUN" && setsid -w "$VORNHELM" --seed "$seed" --plot picture.svg <"$answers" >out 2>err)
  expect_eq 0 "$?" "status of the run with --plot ($(cat "$RUN/out" "$RUN/err"))"
  (cd "$RUN/plain" && setsid -w "$VORNHELM" --seed "$seed" <"$answers" >out 2>err)
  expect_eq 0 "$?" "status of the run without --plot"
  CATALOG=$(cd "$RUN" && ls ./*.ssc) || fail "no catalog"
  cmp -s "$RUN/$CATALOG" "$RUN/plain/$CATALOG" || fail "the picture changed the catalog"
  [ ! -e "$RUN/mysys.txt" ] || fail "the work file stayed after a run with --plot"
  [ -s "$RUN/picture.svg" ] || fail "no picture"
  [ ! -s "$RUN/err" ] && [ ! -s "$RUN/out" ] || fail "the run with --plot printed: $(cat "$RUN/out" "$RUN/err")"
}
DRAWN=0

# --- The worked examples ---------------------------------------------------
# The planet with its two moons, the asteroid, and the two answered in one
# run of the first mode (the asteroids then continue the planets' sequence).
cat "$FIXTURES/planets.answers" >"$WORK/planets.answers"
cat "$FIXTURES/asteroids.answers" >"$WORK/asteroids.answers"
{ printf '1'; tail -c +2 "$FIXTURES/planets.answers"; tail -n +3 "$FIXTURES/asteroids.answers"; } \
  >"$WORK/system.answers"
for example in planets asteroids system; do
  drawn "$WORK/$example.answers" 22756
  check_picture "$RUN/$CATALOG" "$RUN/picture.svg" "worked-$example"
  check crowd "$RUN/picture.svg" "$WORK/labels.dom"
done

# --- A random system of ten planets --------------------------------------
seed=$((RANDOM % 65536))
echo "random system: seed $seed"
printf '1ten\nAltair\nWorld\n10\n1000\n60000\n4\n0\n5\n1\n0.3\n15\nRock\n2000\n1\n40\n0.5\n4\n0.2\n10\n' \
  >"$WORK/ten.answers"
drawn "$WORK/ten.answers" "$seed"
check_picture "$RUN/$CATALOG" "$RUN/picture.svg" "random-ten"
check crowd "$RUN/picture.svg" "$WORK/labels.dom"

# --- A crowd: thirty planets of four to eleven moons ------------------------
# No two texts overlap, no label covers another body's dot, and each label
# is beside its dot or joined to it by a line; a planet under another's dot
# has a ring that shows it.
printf '3crowd\nVega\nP\n30\n1000\n70000\n12\n4\n1\n1\n0.3\n10\n' >"$WORK/crowd.answers"
drawn "$WORK/crowd.answers" 7
check_picture "$RUN/$CATALOG" "$RUN/picture.svg" "crowd"
check crowd "$RUN/picture.svg" "$WORK/labels.dom"
grep -q '<g class="covered"><circle data-body="planet-' "$RUN/picture.svg" ||
  fail "no planet of the crowd under another's dot has its ring"

# --- A belt past the bound: its density -----------------------------------
printf '2dense\nVega\nRock\n20000\n1\n50\n2\n3.5\n0.3\n20\n' >"$WORK/dense.answers"
drawn "$WORK/dense.answers" 22756
grep -q 'class="density"' "$RUN/picture.svg" || fail "20,000 asteroids are not drawn as a density"
check_picture "$RUN/$CATALOG" "$RUN/picture.svg" "density"

# --- The command in the heading makes it all again ------------------------
remake=$(python3 "$CHECK" remake "$RUN/picture.svg") || fail "no command in the heading"
mkdir "$WORK/again" && cd "$WORK/again" || fail "no folder"
# shellcheck disable=SC2317 # called by the command, through declare -f
vornhelm() { "$VORNHELM" "$@"; }
setsid -w bash -c "$(declare -f vornhelm); $remake" >out 2>&1 || fail "'$remake' failed: $(cat out)"
cmp -s "$WORK/again/dense.ssc" "$RUN/dense.ssc" || fail "'$remake' made another catalog"
cmp -s "$WORK/again/picture.svg" "$RUN/picture.svg" || fail "'$remake' made another picture"
cd "$WORK" || fail "no work folder"

# --- The screen is the same with or without a picture ---------------------
start_shell
for picture in "" "--plot screen.svg"; do
  shell_run "./vh --seed 22756 $picture"
  wait_row 4 "4 - Exit Program"
  send 3
  answer_prompts vega Vega Planet 1 1000 5000 3 1 5 5 0.2 10
  expect_eq 0 "$(wait_exit 60)" "status of the typed run ${picture:-without a picture}"
  tmux -S "$TMUX_SOCKET" capture-pane -p -e -t vh >"$WORK/screen${picture:+-drawn}.txt"
  rm -f vega.ssc
done
cmp -s "$WORK/screen.txt" "$WORK/screen-drawn.txt" ||
  fail "the screen differs with --plot: $(diff "$WORK/screen.txt" "$WORK/screen-drawn.txt")"
[ -s screen.svg ] || fail "the typed run drew no picture"

# --- Refused before the screen is touched ---------------------------------
mkdir -p refused/plain-file-dir && : >refused/plain
while read -r picture why; do
  (cd refused && answers 3 home | setsid -w "$VORNHELM" --plot "$picture" >out.txt 2>err.txt)
  expect_eq 2 "$?" "status for --plot $picture"
  grep -q -- "^vornhelm: --plot .*$why" refused/err.txt && grep -q '^usage: vornhelm' refused/err.txt ||
    fail "the refusal of --plot $picture says: $(cat refused/err.txt)"
  [ ! -s refused/out.txt ] && [ ! -e refused/home.ssc ] && [ ! -e refused/mysys.txt ] ||
    fail "a refused --plot $picture still ran"
done <<'REFUSED'
missing/sol.svg there is no folder missing
plain/sol.svg plain is no folder
plain-file-dir is a folder
mysys.txt that is the work file
REFUSED
# On a terminal: the refusal and nothing else, the screen not cleared.
shell_run "./vh --plot missing/sol.svg"
expect_eq 2 "$(wait_exit 10)" "status of the refusal on a terminal"
tmux -S "$TMUX_SOCKET" capture-pane -p -t vh | grep -q "Exit Program" &&
  fail "the screen was drawn before the refusal"
tmux -S "$TMUX_SOCKET" capture-pane -p -t vh | grep -q "vornhelm: --plot missing/sol.svg" ||
  fail "no refusal on the terminal"

# A folder the user may not write to: as an unprivileged user (root writes
# anywhere), and on a read-only file system.
if command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
  mkdir -p "$WORK/nobody/locked" && cp "$VORNHELM" "$WORK/nobody/vornhelm"
  chmod 755 "$WORK" "$WORK/nobody" "$WORK/nobody/vornhelm" && chmod 555 "$WORK/nobody/locked"
  chown 65534:65534 "$WORK/nobody"
  (cd "$WORK/nobody" && answers 3 home |
    env -u COMSPEC setpriv --reuid=65534 --regid=65534 --clear-groups setsid ./vornhelm \
      --plot locked/sol.svg >out.txt 2>err.txt)
  expect_eq 2 "$?" "status for a folder the user may not write to"
  grep -q -- "--plot locked/sol.svg: .*the folder locked cannot be written" "$WORK/nobody/err.txt" ||
    fail "the refusal of a locked folder says: $(cat "$WORK/nobody/err.txt")"
else
  skip_part "setpriv cannot switch to an unprivileged user here, so the locked folder did not run"
fi

# --- Files of our own: read-only, and full ---------------------------------
cd "$WORK" && mkdir -p small
trap 'umount "$WORK/small" 2>/dev/null; cleanup' EXIT
if mount -t tmpfs -o size=64k tmpfs small 2>/dev/null; then
  printf 'the old picture\n' >small/old.svg
  mount -o remount,ro small
  answers 3 home | setsid -w "$VORNHELM" --plot small/old.svg >out.txt 2>err.txt
  expect_eq 2 "$?" "status for a picture on a read-only file system"
  grep -q "cannot be written" err.txt || fail "the read-only refusal says: $(cat err.txt)"
  mount -o remount,rw small

  # Full: the picture cannot be written once the catalog is complete. The
  # run ends with "Disk full", the catalog stays whole, the old picture as
  # it was, and no part of the new one is left.
  head -c 60000 /dev/zero >small/filler
  snapshot small/old.svg
  rm -f vega.ssc
  setsid -w "$VORNHELM" --seed 22756 --plot small/old.svg <"$WORK/planets.answers" >out.txt 2>err.txt
  STATUS=$?
  expect_report "Disk full"
  expect_as_before "a picture on a full file system"
  expect_eq "filler old.svg " "$(find small -mindepth 1 -printf '%f\n' | sort | tr '\n' ' ')" \
    "what the full file system holds"
  cmp -s vega.ssc "$WORK/drawn-1/vega.ssc" || fail "the catalog is not whole after the full picture"
  umount small
else
  skip_part "mount is not permitted here, so the read-only and full file systems did not run"
fi

# --- A run that fails, breaks or is signalled keeps the old picture --------
fresh_folder() {
  cd "$WORK" && rm -rf keep && mkdir keep && cd keep || fail "no folder"
  printf 'the old picture\n' >old.svg
  snapshot old.svg
}
# no_part_left: no temporary file of a picture is left in the folder.
no_part_left() {
  local parts
  parts=$(find . -maxdepth 1 -name '.*.part-*')
  [ -z "$parts" ] || fail "$1: a part of a picture is left: $parts"
}

# Fails: a catalog name the rules refuse.
fresh_folder
printf '3toolongname\nVega\nPlanet\n1\n1000\n5000\n3\n1\n5\n5\n0.2\n10\n' |
  setsid -w "$VORNHELM" --plot old.svg >out.txt 2>err.txt
STATUS=$?
expect_report "Bad file name"
expect_as_before "a run that failed" && no_part_left "a run that failed"

# Named as the catalog: refused once the catalog is complete, which stays.
fresh_folder
setsid -w "$VORNHELM" --seed 22756 --plot vega.ssc <"$WORK/planets.answers" >out.txt 2>err.txt
STATUS=$?
expect_report "Path/File access error"
grep -qxF "vornhelm: Path/File access error: the picture vega.ssc (--plot) is the catalog $PWD/vega.ssc itself, which the picture would overwrite; the catalog is kept, so name another file for --plot" err.txt ||
  fail "the plain line for a picture named as the catalog: $(cat err.txt)"
cmp -s vega.ssc "$WORK/drawn-1/vega.ssc" || fail "the catalog is not whole after the refused picture"
no_part_left "a picture named as the catalog"

# Signalled while the system is written.
fresh_folder
asteroid_answers home Sol 400000 >answers.txt
env --default-signal setsid "$VORNHELM" --plot old.svg <answers.txt >out.txt 2>err.txt &
RUN_PID=$!
in_background "$RUN_PID"
wait_grown "$RUN_PID" mysys.txt 0 || fail "the run ended before it could be signalled"
kill -TERM "$RUN_PID"
end_run
expect_eq 143 "$STATUS" "status after SIGTERM while writing"
expect_as_before "SIGTERM while writing" && no_part_left "SIGTERM while writing"

# Signalled at the picture's last step: the signal comes as the rename is
# tried (strace makes it fail and sends SIGTERM with it). The catalog is
# complete and stays; the picture is the old one.
if have strace "the signal at the picture's rename"; then
  fresh_folder
  # The leak check cannot run under a tracer.
  env ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" strace -f -o strace.log \
    -e trace=rename,renameat,renameat2 \
    -e inject=rename,renameat,renameat2:error=EINTR:signal=SIGTERM:when=1 \
    setsid -w "$VORNHELM" --seed 22756 --plot old.svg <"$WORK/planets.answers" >out.txt 2>err.txt
  STATUS=$?
  expect_eq 143 "$STATUS" "status after SIGTERM at the rename ($(tail -n 3 strace.log))"
  grep -q 'old.svg.part-' strace.log || fail "the signal came at another rename: $(cat strace.log)"
  expect_as_before "SIGTERM at the rename" && no_part_left "SIGTERM at the rename"
  cmp -s vega.ssc "$WORK/drawn-1/vega.ssc" || fail "the catalog is not whole after the signal"
fi

# Broken with Ctrl+C while the system is written.
fresh_folder
shell_run "(cd keep && ../vh --plot old.svg)"
wait_row 4 "4 - Exit Program"
send 2
answer_prompts home Sol Rock 400000 1 2 1 2 0 0
pid=$(program_pid)
wait_grown "$pid" mysys.txt 0 || fail "the run ended before it could be broken"
send C-c
wait_row 11 "*Break*"
answer_closing_request
expect_eq 130 "$(wait_exit 20)" "status after Ctrl+C while writing"
expect_as_before "Ctrl+C while writing" && no_part_left "Ctrl+C while writing"

cd "$WORK" || fail "no work folder"
pass
