#!/usr/bin/env bash
# --textures as an add-on's author meets it: the catalog, the work file and
# the screen are the same bytes with or without it; textures/medres beside
# the catalog then holds exactly the textures the catalog names, each the
# same bytes whatever the run or folder, at its size (planets 2048x1024,
# the moon 1024x512, the asteroid 512x256); a file that is there is kept
# and named on standard error; the progress line goes on through the
# painting and is gone at the end. Then the faults, with the catalog
# complete by then: a textures folder that cannot be made, a disk that
# fills, SIGTERM while painting. Each ends as it should, keeps the catalog,
# and leaves every texture whole or not there.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"
need python3 setsid cmp
export ASAN_OPTIONS="${ASAN_OPTIONS:-verify_asan_link_order=0}"

# Three planets with their moons and a belt of five, seed 7; and 120
# planets of one moon, seed 1, which draw every number from 1 to 28.
printf '1sol\nVega\nPlanet\n3\n2000\n70000\n2\n1\n1\n1\n0.2\n8\nRock\n5\n1\n40\n2\n3.5\n0.2\n10\n' \
  >"$WORK/small.answers"
printf '1all\nVega\nPlanet\n120\n2000\n70000\n1\n1\n1\n1\n0.2\n8\nRock\n10\n1\n40\n2\n3.5\n0.2\n10\n' \
  >"$WORK/all.answers"

# named CATALOG: the textures it names, one a line, sorted.
named() { grep -ao 'Texture"[^"]*"' "$1" | sed 's/Texture"\(.*\)"/\1/' | sort -u; }
# held FOLDER: what the folder holds, hidden names too, sorted.
held() { find "$1" -mindepth 1 -printf '%f\n' | sort; }

# whole FOLDER: every file is a whole JPEG or PNG of its name's size.
whole() {
  python3 - "$1" <<'PY' || fail "a texture in $1 is not whole"
import os, struct, sys
folder = sys.argv[1]
for name in os.listdir(folder):
    data = open(os.path.join(folder, name), "rb").read()
    want = (1024, 512) if name == "moon.jpg" else (512, 256) if name == "asteroid.png" else (2048, 1024)
    if name.endswith(".png"):
        assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[-8:-4] == b"IEND", name
        size = struct.unpack(">II", data[16:24])
        assert data[24] == 8 and data[25] == 2, name  # 8-bit RGB
    else:
        assert data[:2] == b"\xff\xd8" and data[-2:] == b"\xff\xd9", name
        at, size = 2, None
        while size is None:
            marker, length = data[at + 1], struct.unpack(">H", data[at + 2:at + 4])[0]
            if marker == 0xC0:  # baseline frame: height, then width
                height, width = struct.unpack(">HH", data[at + 5:at + 9])
                size = (width, height)
            at += 2 + length
    assert size == want, (name, size)
PY
}

# paint FOLDER ANSWERS SEED [OPTION...]: a run without a terminal in
# FOLDER; sets STATUS.
paint() {
  local folder=$1 answers=$2 seed=$3
  shift 3
  mkdir -p "$folder"
  (cd "$folder" && setsid -w "$VORNHELM" --seed "$seed" "$@" <"$answers" >out.txt 2>err.txt)
  STATUS=$?
}

# --- With and without ---------------------------------------------------
paint "$WORK/plain" "$WORK/small.answers" 7
expect_eq 0 "$STATUS" "status without --textures"
paint "$WORK/painted" "$WORK/small.answers" 7 --textures
expect_eq 0 "$STATUS" "status with --textures: $(cat "$WORK/painted/err.txt")"
cmp -s "$WORK/plain/sol.ssc" "$WORK/painted/sol.ssc" || fail "--textures changed the catalog"
cmp -s "$WORK/plain/out.txt" "$WORK/painted/out.txt" || fail "--textures changed the output"
[ ! -s "$WORK/painted/err.txt" ] || fail "a first painting said: $(cat "$WORK/painted/err.txt")"
expect_eq "$(named "$WORK/painted/sol.ssc")" "$(held "$WORK/painted/textures/medres")" \
  "the textures painted, against those the catalog names"
named "$WORK/painted/sol.ssc" | grep -qx moon.jpg || fail "the run drew no moon"
named "$WORK/painted/sol.ssc" | grep -qx asteroid.png || fail "the run drew no asteroid"
whole "$WORK/painted/textures/medres"

# The same name, the same bytes: another folder, another seed, the same
# files for the names both draw.
paint "$WORK/other" "$WORK/all.answers" 1 --textures
expect_eq 0 "$STATUS" "status of the run of all 28"
expect_eq 30 "$(held "$WORK/other/textures/medres" | wc -l | tr -d ' ')" "textures of the run of all 28"
whole "$WORK/other/textures/medres"
for name in $(held "$WORK/painted/textures/medres"); do
  cmp -s "$WORK/painted/textures/medres/$name" "$WORK/other/textures/medres/$name" ||
    fail "$name differs between two runs"
done

# --- What is there is kept ---------------------------------------------
medres=$WORK/painted/textures/medres
first=$(held "$medres" | head -n 1)
printf 'an author'"'"'s own\n' >"$medres/moon.jpg"
rm "$medres/$first"
sed 's/^1sol/1two/' "$WORK/small.answers" >"$WORK/two.answers"
paint "$WORK/painted" "$WORK/two.answers" 7 --textures
expect_eq 0 "$STATUS" "status of a run beside textures that are there"
expect_eq "an author's own" "$(cat "$medres/moon.jpg")" "the author's moon.jpg after the run"
cmp -s "$medres/$first" "$WORK/other/textures/medres/$first" || fail "$first was not painted again"
grep -q "^vornhelm: $medres holds .*moon\.jpg.* already, which were kept as they are" \
  "$WORK/painted/err.txt" || fail "the kept textures were not named: $(cat "$WORK/painted/err.txt")"
grep -q "$first" "$WORK/painted/err.txt" && fail "$first, painted again, was named as kept"

# --- The progress line ---------------------------------------------------
if have tmux "the progress line through the painting"; then
  mkdir "$WORK/line" && cp "$WORK/all.answers" "$WORK/line/"
  start_session bash -c "cd '$WORK/line' && '$VORNHELM' --seed 1 --textures <all.answers"
  wait_for "Painting textures: " 60
  line=$(screen | grep -o 'Painting textures: [0-9]* of 30')
  [ -n "$line" ] || fail "the painting's line reads: $(screen | grep Painting)"
  expect_eq 0 "$(wait_exit 120)" "status of the run with its line"
  screen | grep -q "Painting" && fail "the progress line stayed on the final screen"
  stop_session
fi

# --- Faults ----------------------------------------------------------------
# A file where the textures folder must go.
mkdir "$WORK/blocked" && printf 'in the way\n' >"$WORK/blocked/textures"
paint "$WORK/blocked" "$WORK/small.answers" 7 --textures
(cd "$WORK/blocked" && expect_report "Path not found")
grep -q "^vornhelm: Path not found: cannot make the folder $WORK/blocked/textures" \
  "$WORK/blocked/err.txt" || fail "the plain line reads: $(cat "$WORK/blocked/err.txt")"
cmp -s "$WORK/plain/sol.ssc" "$WORK/blocked/sol.ssc" || fail "the catalog is not whole after a blocked folder"
[ ! -e "$WORK/blocked/mysys.txt" ] || fail "the work file stayed"

# SIGTERM while painting: 143, the catalog complete, no texture in part.
mkdir "$WORK/signal"
(cd "$WORK/signal" && exec env --default-signal setsid "$VORNHELM" --seed 1 --textures \
  <"$WORK/all.answers" >out.txt 2>err.txt) &
pid=$!
in_background "$pid"
deadline=$((SECONDS + 60))
until [ -n "$(ls "$WORK/signal/textures/medres" 2>/dev/null)" ]; do
  ((SECONDS < deadline)) || fail "no texture was ever painted"
  sleep 0.01
done
kill -TERM "$pid"
wait "$pid"
status=$?
if [ "$status" = 0 ]; then
  skip_part "the painting was over before SIGTERM came"
else
  expect_eq 143 "$status" "status after SIGTERM while painting"
  tail -c 300 "$WORK/signal/all.ssc" | grep -q "seed 1 + its answers" ||
    fail "the catalog is not complete after SIGTERM while painting"
  held "$WORK/signal/textures/medres" | grep -q '^\.' && fail "a part of a texture was left"
  whole "$WORK/signal/textures/medres"
fi

# A disk that fills while painting: "Disk full", the catalog kept, what was
# painted whole and nothing in part.
mkdir -p "$WORK/small"
trap 'umount "$WORK/small" 2>/dev/null; cleanup' EXIT
if mount -t tmpfs -o size=600k tmpfs "$WORK/small" 2>/dev/null; then
  paint "$WORK/small" "$WORK/all.answers" 1 --textures
  (cd "$WORK/small" && expect_report "Disk full")
  grep -q "^vornhelm: Disk full: cannot write the texture $WORK/small/textures/medres/" "$WORK/small/err.txt" ||
    fail "the plain line of a full disk reads: $(cat "$WORK/small/err.txt")"
  tail -c 300 "$WORK/small/all.ssc" | grep -q "seed 1 + its answers" ||
    fail "the catalog is not complete after the disk filled"
  held "$WORK/small/textures/medres" | grep -q '^\.' && fail "a part of a texture was left"
  whole "$WORK/small/textures/medres"
  umount "$WORK/small"
else
  skip_part "mount is not permitted here, so the full disk did not run"
fi
pass
