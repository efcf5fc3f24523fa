#!/usr/bin/env bash
# Answers the reader will not load as meant each give their warning on
# standard error, one line "vornhelm: warning: ...", and the run still
# writes what they give with status 0; ordinary answers give none. Each
# case is held against the reader's rules too (catalog_reader.py): a
# warning for what the reader would refuse, silence for a catalog that loads
# clean.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
need python3 setsid
READER=$HERE/catalog_reader.py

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
# in order, or "-" for none; READER "clean" when the catalog must load
# clean, "findings" when the reader must report something, "any" when the
# answers may give either.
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
  python3 "$READER" --quiet case/home.ssc >case/reader.txt
  case $reader in
    clean) [ ! -s case/reader.txt ] || fail "$what: the reader finds $(head -3 case/reader.txt)" ;;
    findings) [ -s case/reader.txt ] || fail "$what: the reader found nothing to refuse" ;;
  esac
}

Q_ECC='"Max Eccentricity: 0 = circle 0.9 = elipse"'
Q_AECC='"Max Eccentricity for Astroid orbit: 0 = circle 0.9 = elipse"'
while IFS='#' read -r what mode changes warnings reader; do
  [ -n "$what" ] || continue
  run_case "$what" "$mode" "$changes" "$warnings" "$reader"
done <<CASES
ordinary, mode 1#1##-#clean
ordinary, mode 3#3##-#clean
again: a second system, names of its own#2#3=Stone#-#clean
ordinary, mode 2#2##-#clean
again: the same names into the same catalog#2##home.ssc already defines 200 names from "Rock 1" to "Rock 200" around "Sol"#findings
eccentricities just below 1#1#11=0.99;19=0.999#-#clean
circles, flat orbits, one planet, no moons#3#4=1;7=0;8=0;11=0;12=0#-#clean
a minimum above its maximum#1#5=6000;17=4#-#clean
names with blanks, a comma, quotes and UTF-8#1#2="  Alpha, Centauri ★";3=Terra "Nova";13=Terra Nova*#-#clean
no planets, asteroids left#1#4=0#-#clean
planet eccentricity 1.5#3#4=20;11=1.5#the answer 1.5 to $Q_ECC#findings
asteroid eccentricity 1, no orbit quite reaches it#2#9=1#the answer 1 to $Q_AECC#any
asteroid eccentricity 3#2#9=3#the answer 3 to $Q_AECC#findings
a negative eccentricity#2#9=-0.2#the answer -.2 to $Q_AECC#findings
negative asteroid sizes#2#5=-50;6=-1#"Min size of Astroid (km)"|"Max size of Astroid (km)"#findings
a negative planet size#3#5=-5000;6=-1000#"Min size of Planets (km)"|"Max size of Planets (km)"#findings
negative distances#2#7=-3;8=-1#"Min distance from star for Astroid (AU)"|"Max distance from star for Astroid (AU)"#findings
a system size of -1#3#9=-1#the answer -1 to "Size of solar system (1 - 10)"#findings
an empty star name#2#2=#the answer to "Name of star system" is empty#findings
a slash in a prefix#2#3=Rock/Ice#"Prefix Name of Astroids" holds "/"#findings
a colon in a prefix#2#3=Rock:Ice#"Prefix Name of Astroids" holds ":"#findings
no body at all#2#4=0#give no body at all#clean
planets and asteroids named alike#1#13=Terra#the planets and the asteroids are both named "Terra 1" to "Terra 4"#findings
CASES

# A comma and a blank give one name in the catalog.
run_case "prefixes alike in the catalog's form" 1 "3=\"Rock,A\";13=Rock A" \
  'both named "Rock A 1" to "Rock A 4"' findings
pass
