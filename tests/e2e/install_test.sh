#!/usr/bin/env bash
# Installation and the manual page: `cmake --install` of the build under test
# into a staging folder puts the program in bin/ and its compressed manual in
# share/man/man1/; the installed program answers --version; the manual
# renders without a warning; and every exit status --help names is one the
# manual's EXIT STATUS section explains.
source "$(dirname "$0")/lib.sh"
need cmake gzip

build=$(dirname "$VORNHELM")
[ -f "$build/cmake_install.cmake" ] || skip "no install script beside $VORNHELM"
manual_source=$(dirname "$0")/../../vornhelm.1

DESTDIR="$WORK/stage" cmake --install "$build" --prefix /usr >"$WORK/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$WORK/install.log")"
program=$WORK/stage/usr/bin/vornhelm
manual=$WORK/stage/usr/share/man/man1/vornhelm.1.gz
[ -x "$program" ] || fail "no program at usr/bin/vornhelm"
[ -f "$manual" ] || fail "no manual at usr/share/man/man1/vornhelm.1.gz"
gzip -dc "$manual" | cmp -s - "$manual_source" || fail "the installed manual is not vornhelm.1"

version=$(ASAN_OPTIONS=verify_asan_link_order=0 "$program" --version) ||
  fail "the installed program fails on --version"
case $version in
  "vornhelm "[0-9]*) ;;
  *) fail "unexpected --version output: $version" ;;
esac
grep -q "^\.TH VORNHELM 1 .*\"vornhelm ${version#vornhelm }\"" "$manual_source" ||
  fail "the manual's title line does not name $version"

if command -v groff >/dev/null 2>&1; then
  warnings=$(groff -ww -man -Tutf8 "$manual_source" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "groff warns: $warnings"
fi
if command -v mandoc >/dev/null 2>&1; then
  lint=$(mandoc -Tlint "$manual_source" 2>&1)
  [ -z "$lint" ] || fail "mandoc warns: $lint"
fi

# The statuses --help lists (each item of its exit-status sentence starts
# with one), each explained under EXIT STATUS.
help=$(ASAN_OPTIONS=verify_asan_link_order=0 "$VORNHELM" --help) || fail "--help failed"
statuses=$(sed -n '/^Exit status:/,/^$/p' <<<"$help" | tr '\n' ' ' |
  grep -oE '(status:|,|\() *[0-9]+ ' | tr -dc '0-9\n' | sort -u)
[ -n "$statuses" ] || fail "--help names no exit status"
section=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$manual_source")
for status in $statuses; do
  grep -qE "^\.(B|BR) .*\b$status\b" <<<"$section" || fail "exit status $status is not in the manual"
done
echo "PASS"
