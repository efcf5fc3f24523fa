#!/usr/bin/env bash
# The catalog checker, catalog_reader.py: a table of small planted catalogs,
# each breaking one rule of the reader once and giving exactly its finding,
# or clean and giving none, and each given the same verdict by the real
# reader; then the worked records, the catalogs of real
# runs in each mode, a torn one, and two runs appended to one catalog.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
source "$HERE/catalog_lib.sh"
need python3 setsid
need_real_reader
READER=$HERE/catalog_reader.py

# plant NAME: NAME.ssc holds standard input. A body the reader adds needs an
# orbit: $O is one it takes.
plant() { cat >"$1.ssc"; }
O='EllipticalOrbit { Period 1 SemiMajorAxis 1 }'


# check [--lint] NAME [LINE: FINDING...]: the checker, quiet, gives exactly
# these findings for NAME.ssc, each prefixed with "NAME.ssc:", and status 1
# (a body dropped), or 3 with --lint (every body loaded); with none, no
# output and status 0.
check() {
  local found_status=1 got status want='' wanted_status=0 finding
  if [ "$1" = --lint ]; then
    found_status=3
    shift
  fi
  local name=$1
  shift
  for finding in "$@"; do
    want+="$name.ssc:$finding"$'\n'
    wanted_status=$found_status
  done
  got=$(python3 "$READER" --quiet "$name.ssc")
  status=$?
  expect_eq "${want%$'\n'}" "$got" "findings for $name"
  expect_eq "$wanted_status" "$status" "exit status for $name"
  local verdicts=([0]=clean [1]=rejected [3]=lint)
  expect_eq "${verdicts[$status]}" "$(verdict_of "$name.ssc")" "the real reader's verdict on $name"
}

# --- Lexical ----------------------------------------------------------------
plant character <<'SSC'
"A" "Sol" { Radius 1 ; }
SSC
check character "1: syntax error: unexpected character ';'"

# A string ends on its line, so the quote on the next line opens another.
plant unterminated <<'SSC'
"A" "Sol
{ }
"B" "Sol" { }
SSC
check unterminated "1: syntax error: unterminated string"

plant escape <<'SSC'
# \q in a comment is no escape
"A\q" "Sol" { }
SSC
check escape '2: syntax error: bad escape \q in a string'

plant short_unicode <<'SSC'
"A\u12G4" "Sol" { }
SSC
check short_unicode '1: syntax error: bad escape \u12G4 in a string'

printf '"A" "Sol" { Radius 1 EllipticalOrbit { Period 1 SemiMajorAxis 1 } }\r\n"B\xff" "Sol" { EllipticalOrbit { Period 1 SemiMajorAxis 1 } }\r\n' >bad_utf8.ssc
check --lint bad_utf8 "2: invalid UTF-8 in a string: byte 0xFF"

printf '"A" "Sol" { Radius 1 EllipticalOrbit { Period 1 SemiMajorAxis 1 } }\r\n\xc3\xa9 "B" "Sol" { }\r\n' >byte_outside.ssc
check byte_outside "2: syntax error: unexpected byte 0xC3"

# A DOS end mark is a byte of no token.
printf '"A" "Sol" { Radius 1 EllipticalOrbit { Period 1 SemiMajorAxis 1 } }\r\n\032' >end_mark.ssc
check end_mark "2: syntax error: unexpected byte 0x1A"

plant exponent <<'SSC'
"A" "Sol" { Radius 3.5E }
SSC
check exponent "1: syntax error: bad number 3.5E"

# Every escape, UTF-8 in a name, bad UTF-8 in a comment, LF line ends and
# the number forms, all clean.
{
  printf '# \xff\xfe: a comment may hold any byte\n'
  printf '"Ke\\"p \\\\ \\u002a \\u001a \xc3\xa9" "Sol" {\n'
  printf '  Texture"8.jpg" Color [ 0.85 .5 +1 ] Radius 3.637832E-02\n'
  printf '  EllipticalOrbit { Eccentricity 0 Inclination-.5 SemiMajorAxis 1e3 Period 2 }\n}\n'
} >lexical_clean.ssc
check lexical_clean
expect_eq $'Sol\tKe"p \\ * \x1a é' "$(python3 "$READER" --names lexical_clean.ssc)" "a name with escapes"

# --- Structure ----------------------------------------------------------------
plant name_after_name <<'SSC'
"A" "Sol" { Texture Foo }
SSC
check name_after_name "1: syntax error: value expected after Texture, found the word Foo"

plant name_before_brace <<'SSC'
"A" "Sol" {
  Radius
}
SSC
check name_before_brace "3: syntax error: value expected after Radius, found '}'"

plant no_brace <<'SSC'
"A" "Sol" Radius 1
SSC
check no_brace "1: syntax error: { expected, found the word Radius"

plant no_parent <<'SSC'
"A" { Radius 1 }
SSC
check no_parent "1: syntax error: parent path string expected, found '{'"

plant unknown_word <<'SSC'
Planet "A" "Sol" { }
SSC
check unknown_word "1: syntax error: name string expected, found the word Planet"

plant string_in_vector <<'SSC'
"A" "Sol" { Color [ 1 "x" ] }
SSC
check string_in_vector '1: syntax error: number or ] expected in the vector of Color, found the string "x"'

plant torn_group <<'SSC'
"A" "Sol" { EllipticalOrbit { Period 1
SSC
check torn_group "2: syntax error: property name or } expected, found the end of the file"

# What follows a syntax error does not load, nor the definition it is in.
plant stops <<SSC
"A" "Sol" { $O }
"B" "Sol" { Radius 1 ; }
"C" "Sol" { $O }
SSC
check stops "2: syntax error: unexpected character ';'"
expect_eq $'Sol\tA' "$(python3 "$READER" --names stops.ssc 2>/dev/null)" "bodies before a syntax error"

plant dispositions <<SSC
"A:Alpha" "Sol" { Radius 1 $O }
Modify "A" "Sol" { Radius 2 }
Replace Body "A" "Sol" { Radius 3 $O }
Add ReferencePoint "R" "Sol/Alpha" { $O }
Location "Landing" "Sol/A" { $O }
"Moon" "Sol/Alpha/R" { $O }
SSC
check --lint dispositions "1: name \"A:Alpha\" holds a ':': the reader takes it for the name \"A\" and others"
expect_eq $'Sol\tA\nSol/A\tR\nSol/A/R\tMoon' "$(python3 "$READER" --names dispositions.ssc)" \
  "bodies with dispositions, classes and alternative names"

# --- Names and parents ------------------------------------------------------
plant empty_parent <<SSC
"A" "" { $O }
SSC
check empty_parent '1: "A" has an empty parent, so no parent: it is dropped'

plant unknown_parent <<SSC
"Planet 1" "Vega" { $O }
"Moon" "Vega/Planet 2" { $O }
SSC
check unknown_parent '2: unknown parent "Vega/Planet 2": "Moon" is dropped'

# A parent must come before its bodies.
plant parent_after <<SSC
"Moon" "Vega/Planet 1" { $O }
"Planet 1" "Vega" { $O }
SSC
check parent_after '1: unknown parent "Vega/Planet 1": "Moon" is dropped'

plant slash <<SSC
"Planet/1" "Vega" { $O }
"Moon" "Vega/Planet/1" { $O }
SSC
check slash "1: name \"Planet/1\" holds a '/': the reader takes it for a path, so no body can name it as its parent" \
  '2: unknown parent "Vega/Planet/1": "Moon" is dropped'

plant duplicate <<SSC
"Planet 1" "Vega" { $O }
"Planet 1" "Altair" { $O }
"Planet 1" "Vega" { $O }
SSC
check duplicate '3: duplicate definition of "Planet 1" under "Vega" (first at duplicate.ssc:1)'

plant empty_name <<SSC
"" "Vega" { $O }
SSC
check --lint empty_name '1: empty name under "Vega"'

plant colon <<SSC
"Planet:One" "Vega" { $O }
SSC
check --lint colon "1: name \"Planet:One\" holds a ':': the reader takes it for the name \"Planet\" and others"

# Names are one without regard to case, a star's as a body's; a star is no
# star where a body has its name, but for a body named after its own star.
plant case <<SSC
"Planet 1" "Vega" { $O }
"planet 1" "VEGA" { $O }
"Vega" "Vega" { $O }
"Moon" "Vega/Vega" { $O }
"Rock" "Planet 1" { $O }
SSC
check case '2: duplicate definition of "planet 1" under "Vega" (first at case.ssc:1)' \
  '5: unknown parent "Planet 1": "Rock" is dropped'

plant no_orbit <<SSC
"Planet 1" "Vega" { Radius 1 }
Modify "Planet 1" "Vega" { Radius 2 }
SSC
check no_orbit '1: "Planet 1" has no orbit: it is dropped' '2: "Planet 1" has no orbit: it is dropped'

plant replaced <<SSC
"Planet 1" "Vega" { $O }
Replace "Planet 1" "Vega" { Radius 2 }
SSC
check replaced '2: "Planet 1" replaced without an orbit: it is dropped'

plant nothing <<'SSC'
# a catalog of comments alone
SSC
check --lint nothing "0: no body at all"

# --- Values the reader cannot use --------------------------------------------
plant values <<'SSC'
"A" "Sol" { Radius 0 EllipticalOrbit { Period 1 SemiMajorAxis 1 } }
"B" "Sol" { EllipticalOrbit { Eccentricity 1 Period 1 SemiMajorAxis 1 } }
"C" "Sol" { EllipticalOrbit { Eccentricity -0.1 Period 1 SemiMajorAxis 1 } }
"D" "Sol" { EllipticalOrbit { SemiMajorAxis 0 Period 1 } }
"E" "Sol" { EllipticalOrbit { Period -1.5 SemiMajorAxis 1 } }
"F" "Sol" { Radius 1E-30 EllipticalOrbit { Eccentricity 0.9999999 SemiMajorAxis 1E-30 Period 1E-30 } }
"G" "Sol" { EllipticalOrbit { Eccentricity 1.5 SemiMajorAxis -1 Period 1 } }
"H" "Sol" { EllipticalOrbit { SemiMajorAxis 1 } }
"I" "Sol" { EllipticalOrbit { Period 1 } }
"K" "Sol" { EllipticalOrbit { Period 0 SemiMajorAxis 1 } }
"L" "Sol" { EllipticalOrbit { PericenterDistance 1 Period 1 } }
SSC
check values '1: "A": Radius 0 is not above 0' \
  '2: "B": EllipticalOrbit Eccentricity 1 is 1: the reader has no parabolic orbits' \
  '3: "C": EllipticalOrbit Eccentricity -0.1 is below 0: the orbit is refused' \
  '4: "D": EllipticalOrbit SemiMajorAxis 0 is not above 0: the ellipse has no size' \
  '5: "E": EllipticalOrbit Period -1.5 is below 0' \
  '7: "G": EllipticalOrbit Eccentricity 1.5 is above 1: the orbit is open (hyperbolic)' \
  '8: "H": EllipticalOrbit has no Period: the orbit is refused' \
  '9: "I": EllipticalOrbit has no SemiMajorAxis: the orbit is refused' \
  '10: "K": EllipticalOrbit Period 0 is 0: the orbit is refused'
# Without a body the reader drops, what is amiss is lint.
grep -v '"[BCHIK]"' values.ssc >lint.ssc
check --lint lint '1: "A": Radius 0 is not above 0' \
  '2: "D": EllipticalOrbit SemiMajorAxis 0 is not above 0: the ellipse has no size' \
  '3: "E": EllipticalOrbit Period -1.5 is below 0' \
  '5: "G": EllipticalOrbit Eccentricity 1.5 is above 1: the orbit is open (hyperbolic)'

# Piped to a reader that stops early, the checker still ends with its
# verdict, and says nothing of the pipe.
for i in $(seq 1 3000); do echo "\"A $i\" \"Sol\" { }"; done >long.ssc
python3 "$READER" long.ssc 2>pipe.txt | head -1 >/dev/null
expect_eq "1 0" "${PIPESTATUS[*]}" "statuses of the checker piped to head"
[ ! -s pipe.txt ] || fail "the checker piped to head said: $(head -3 pipe.txt)"

# --- Several files: one tree ------------------------------------------------
plant first <<SSC
"Planet 1" "Vega" { $O }
SSC
plant second <<SSC
"Moon" "Vega/Planet 1" { $O }
"Planet 1" "Vega" { $O }
SSC
got=$(python3 "$READER" first.ssc second.ssc)
expect_eq 1 "$?" "status with a duplicate across files"
expect_eq 'first.ssc: 1 body loaded (1 under a star, 0 under a body)
second.ssc:2: duplicate definition of "Planet 1" under "Vega" (first at first.ssc:1)
second.ssc: 1 body loaded (0 under a star, 1 under a body)' "$got" "two files as one tree"

# The same through the function another test script imports.
got=$(PYTHONDONTWRITEBYTECODE=1 python3 - "$HERE" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from catalog_reader import load
result = load(["first.ssc", "second.ssc"])
print(len(result.findings), result.findings[0].line, [(b.parent, b.name) for b in result.bodies])
PY
)
expect_eq "1 2 [('Vega', 'Planet 1'), ('Vega/Planet 1', 'Moon')]" "$got" "load() of two files"

# --- Usage ------------------------------------------------------------------
for usage in "" "--bogus first.ssc" "missing.ssc"; do
  # shellcheck disable=SC2086 # one argument a word
  python3 "$READER" $usage >/dev/null 2>usage.txt
  expect_eq 2 "$?" "status of catalog_reader.py $usage"
  [ -s usage.txt ] || fail "no message for catalog_reader.py $usage"
done

# --- The worked records -------------------------------------------------------
# A "~" line of the fixtures stands for a value they leave open: any number
# within the ellipse will do.
FIXTURES=$HERE/../fixtures/worked_examples
sed 's/^~\(.*\) -?\[0-9\].*$/\1 0.5 /' "$FIXTURES/planets.expected" >planets.ssc
grep -q '^~' planets.ssc && fail "an open value of the planets fixture was left"
cp "$FIXTURES/asteroids.expected" asteroids.ssc
expect_eq 'planets.ssc: 3 bodies loaded (1 under a star, 2 under a body)
asteroids.ssc: 1 body loaded (1 under a star, 0 under a body)' \
  "$(python3 "$READER" planets.ssc asteroids.ssc)" "the worked records"

# --- Real runs --------------------------------------------------------------
# Whole-number moon counts with moonMax = moonMin + 1 give moonMin moons to
# every planet, so what each mode loads is known.
printf '1mode1\nSol\nTerra\n3\n100\n5000\n3\n2\n2\n2\n0.5\n20\nRock\n4\n1\n50\n1\n4\n0.3\n20\n' >mode1.txt
printf '2mode2\nSol\nRock\n5\n1\n50\n1\n4\n0.9\n20\n' >mode2.txt
printf '3mode3\nSol\nTerra\n2\n100\n5000\n3\n2\n2\n2\n0.9\n20\n' >mode3.txt
# names PREFIX COUNT MOONS: the PARENT<TAB>NAME lines of COUNT bodies under
# Sol, each with MOONS moons.
names() {
  local i j
  for ((i = 1; i <= $2; i++)); do
    printf 'Sol\t%s %d\n' "$1" "$i"
    for ((j = 1; j <= $3; j++)); do printf 'Sol/%s %d\t%s %d moon %d\n' "$1" "$i" "$1" "$i" "$j"; done
  done
}
for mode in 1 2 3; do
  env -u COMSPEC setsid "$VORNHELM" --seed "$SEED" <"mode$mode.txt" >out.txt 2>err.txt
  expect_eq 0 "$?" "status of the mode $mode run"
  python3 "$READER" --quiet "mode$mode.ssc" || fail "the mode $mode catalog does not load clean"
done
expect_eq "$(names Terra 3 2; names Rock 4 0)" "$(python3 "$READER" --names mode1.ssc)" "bodies of mode 1"
expect_eq "$(names Rock 5 0)" "$(python3 "$READER" --names mode2.ssc)" "bodies of mode 2"
expect_eq "$(names Terra 2 2)" "$(python3 "$READER" --names mode3.ssc)" "bodies of mode 3"
expect_eq 'mode1.ssc: 13 bodies loaded (7 under a star, 6 under a body)' \
  "$(python3 "$READER" mode1.ssc)" "summary of mode 1"

# Cut inside the last record, at its Albedo, a catalog is torn: the reader
# stops at its end.
cut=$(grep -abo Albedo mode3.ssc | tail -1 | cut -d: -f1)
head -c "$cut" mode3.ssc >torn.ssc
python3 "$READER" --quiet torn.ssc >torn.txt
expect_eq 1 "$?" "status for a torn catalog"
grep -q "^torn.ssc:[0-9]*: syntax error: .* the end of the file\$" torn.txt ||
  fail "no syntax error at the end of a torn catalog: $(cat torn.txt)"

# Two runs of one star and prefix appended to one catalog double every body.
env -u COMSPEC setsid "$VORNHELM" --seed "$SEED" <mode2.txt >out.txt 2>err.txt
expect_eq 0 "$?" "status of the second mode 2 run"
python3 "$READER" --quiet mode2.ssc >twice.txt
expect_eq 1 "$?" "status for two runs in one catalog"
expect_eq 5 "$(grep -c '^mode2.ssc:[0-9]*: duplicate definition of "Rock [1-5]" under "Sol" (first at mode2.ssc:[0-9]*)$' twice.txt)" \
  "duplicates of two runs in one catalog: $(cat twice.txt)"
expect_eq 5 "$(wc -l <twice.txt)" "findings for two runs in one catalog"

pass
