#!/usr/bin/env bash
# Bodies the reader will drop or load amiss each give their warning on
# standard error, one line "vornhelm: warning: ...", and the run still
# writes what the answers give with status 0; a system the reader loads
# clean gives none, whatever the answers. Each case is held against the
# real reader's verdict: a warning for lint or a body dropped, silence for
# a catalog that loads clean.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
need setsid
need_real_reader

# The README's answers for each mode, the menu digit first; a case changes
# answer N (1 for the catalog name) of them.
ordinary() {
  case $1 in
    1) printf '%s\n' 1home Sol Terra 4 1000 5000 3 1 5 5 0.2 10 Rock 200 1 50 2 3.5 0.3 20 ;;
    2) printf '%s\n' 2home Sol Rock 200 1 50 2 3.5 0.3 20 ;;
    3) printf '%s\n' 3home Sol Terra 4 1000 5000 3 1 5 5 0.2 10 ;;
  esac
}

# run_case WHAT MODE CHANGES WARNINGS READER: runs the mode's answers with
# CHANGES ("N=ANSWER;N=ANSWER", answer 1 being the catalog name) in a fresh
# folder, or in the last one when WHAT begins with "again"; WARNINGS
# fixed strings ("|" between them) that the warnings must hold, one each,
# in order, or "-" for none; READER the real reader's verdict on the
# catalog: clean, lint or rejected.
run_case() {
  local what=$1 mode=$2 changes=$3 warnings=$4 reader=$5 change line=1 index
  case $what in again*) ;; *) rm -rf case && mkdir case ;; esac
  ordinary "$mode" >answers
  IFS=';' read -r -a change <<<"$changes"
  for line in "${change[@]}"; do
    [ -n "$line" ] || continue
    index=${line%%=*}
    sed -i "${index}s|.*|$([ "$index" = 1 ] && printf '%s' "$mode")${line#*=}|" answers
  done
  (cd case && setsid -w "$VORNHELM" --seed 3 <../answers >out.txt 2>err.txt)
  expect_eq 0 "$?" "status for $what"
  [ -s case/home.ssc ] || fail "$what: no catalog written"
  if [ "$warnings" = - ]; then
    [ ! -s case/err.txt ] || fail "$what: warned of ordinary answers: $(cat case/err.txt)"
  else
    local -a wanted got
    IFS='|' read -r -a wanted <<<"$warnings"
    mapfile -t got <case/err.txt
    expect_eq "${#wanted[@]}" "${#got[@]}" "warnings for $what ($(cat case/err.txt))"
    for index in "${!wanted[@]}"; do
      [[ ${got[$index]} == "vornhelm: warning: "*"${wanted[$index]}"* ]] ||
        fail "$what: warning $((index + 1)) is '${got[$index]}', wanted '${wanted[$index]}'"
    done
  fi
  expect_eq "$reader" "$(verdict_of case/home.ssc)" "the real reader's verdict for $what"
}

Q_AECC='"Max Eccentricity for Astroid orbit: 0 = circle 0.9 = elipse"'
while IFS='#' read -r what mode changes warnings reader; do
  [ -n "$what" ] || continue
  run_case "$what" "$mode" "$changes" "$warnings" "$reader"
done <<CASES
ordinary, mode 1#1##-#clean
ordinary, mode 3#3##-#clean
again: a second system, names of its own#2#3=Stone#-#clean
again: a belt around a planet the catalog has#2#2=Sol/Terra 1;3=Ice#-#clean
again: a star named like a body the catalog has#2#2=terra 2;3=Snow#the answer "terra 2" to "Name of star system": "terra 2" is the name of a body#rejected
ordinary, mode 2#2##-#clean
again: the same names into the same catalog#2##home.ssc already defines 200 names from "Rock 1" to "Rock 200" around "Sol"#rejected
eccentricities just below 1#1#11=0.99;19=0.999#-#clean
circles, flat orbits, one planet, no moons#3#4=1;7=0;8=0;11=0;12=0#-#clean
a minimum above its maximum#1#5=6000;17=4#-#clean
names with blanks, a comma, quotes and UTF-8#1#2="  Alpha, Centauri ★";3=Terra "Nova";13=Terra Nova*#-#clean
no planets, asteroids left#1#4=0#-#clean
a system size of 0#3#9=0#-#clean
size and spacing both negative#3#9=-1;10=-5#-#clean
sizes below 0 in a run of no asteroids#1#14=0;15=-5;16=-1#-#clean
asteroid eccentricity 1, no orbit quite reaches it#2#9=1#-#clean
planet eccentricity 1.5#3#4=20;11=1.5#of 20 planets (#lint
asteroid eccentricity 3#2#9=3#got an eccentricity above 1; the reader loads them on open orbits, where it computes no position; the answer 3 to $Q_AECC#lint
a negative eccentricity, as typed#2#9=-0.2#all 200 asteroids (Rock 1, Rock 2, Rock 3, ...) got an eccentricity below 0; the reader drops them; the answer -0.2 to $Q_AECC#rejected
negative asteroid sizes#2#5=-50;6=-1#got a radius of 0 or less; the reader does not draw them; the answer -50 to "Min size of Astroid (km)" and the answer -1 to "Max size of Astroid (km)" gives them#lint
a negative planet size#3#5=-5000;6=-1000#all 4 planets (Terra 1, Terra 2, Terra 3, ...) got a radius of 0 or less#lint
negative distances#2#7=-3;8=-1#got an orbit of size 0 or less#lint
a negative planet spacing#3#10=-5#got an orbit of size 0 or less; the reader loads an orbit of no size; the answer -5 to "Space between planets (1 - 10)" and the answer 5 to#lint
a system size of -1#3#9=-1#the answer -1 to "Size of solar system (1 - 10)"#lint
an empty star name#2#2=#the empty answer to "Name of star system" leaves every body without a parent: the reader drops all 200 bodies#rejected
a slash in a prefix#2#3=Rock/Ice#have "/" in their names#lint
a colon in a prefix#2#3=Rock:Ice#have ":" in their names#rejected
no body at all#2#4=0#give no body at all#lint
planets and asteroids named alike#1#13=terra#the planets and the asteroids are both named "Terra 1" to "Terra 4"#rejected
CASES

# A comma and a blank give one name in the catalog.
run_case "prefixes alike in the catalog's form" 1 "3=\"Rock,A\";13=Rock A" \
  'both named "Rock A 1" to "Rock A 4"' rejected
pass
