#!/usr/bin/env bash
# Installation and the manual page: `cmake --install` of the build under test
# into a staging folder puts the program in bin/ and its compressed manual in
# share/man/man1/; the installed program answers --version; the manual
# renders without a warning; and every exit status --help names is one the
# manual's EXIT STATUS section explains. Then the Debian package, built from
# the source: its files, its fields, and a hardened program that runs.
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

if have groff "the manual's check with groff"; then
  warnings=$(groff -ww -man -Tutf8 "$manual_source" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "groff warns: $warnings"
fi
if have mandoc "the manual's check with mandoc"; then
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

# The Debian package, without the unit tests this run has already run.
if have dh "the Debian package's checks (debhelper)"; then
  need dpkg-buildpackage dpkg-parsechangelog dpkg-deb readelf
  DEB_BUILD_OPTIONS=nocheck "$(dirname "$0")/../../tools/build-deb" "$WORK/deb" >"$WORK/deb.log" 2>&1 ||
    fail "the package did not build: $(tail -n 30 "$WORK/deb.log")"
  # The Debian revision sits on the program's own version.
  package_version=$(dpkg-parsechangelog -l "$(dirname "$0")/../../debian/changelog" -S Version)
  [ "${package_version%-*}" = "${version#vornhelm }" ] ||
    fail "debian/changelog is at $package_version, the program at ${version#vornhelm }"
  deb=$WORK/deb/vornhelm_${package_version}_$(dpkg --print-architecture).deb
  [ -f "$deb" ] || fail "no $(basename "$deb") for $version: $(ls "$WORK/deb")"
  dbgsym=${deb/vornhelm_/vornhelm-dbgsym_}
  [ -f "$dbgsym" ] || fail "no -dbgsym package beside $(basename "$deb")"
  [ -f "$WORK/deb/vornhelm_$package_version.dsc" ] || fail "no source package beside $(basename "$deb")"

  contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
  for path in usr/bin/vornhelm usr/share/man/man1/vornhelm.1.gz usr/share/doc/vornhelm/README.md.gz \
    usr/share/doc/vornhelm/copyright usr/share/doc/vornhelm/changelog.Debian.gz; do
    grep -qx "\./$path" <<<"$contents" || fail "the package lacks $path: $contents"
  done
  # The shared libraries the program links, read off it by dpkg-shlibdeps;
  # a new one belongs in this list and HACKING.md's.
  # Debian renamed some libraries for 64-bit time (trixie's libpng16-16t64),
  # which changes their package's name, not what the program links.
  depends=$(dpkg-deb -f "$deb" Depends | sed -e 's/ ([^)]*)//g' -e 's/t64\(,\|$\)/\1/g')
  expect_eq "libc6, libgcc-s1, libjpeg62-turbo, libpng16-16, libstdc++6, libtinfo6, liburing2" "$depends" \
    "the package's Depends"
  # A program other architectures' packages can depend on.
  expect_eq foreign "$(dpkg-deb -f "$deb" Multi-Arch)" "the package's Multi-Arch"

  dpkg-deb -x "$deb" "$WORK/root"
  packaged=$WORK/root/usr/bin/vornhelm
  expect_eq "$version" "$("$packaged" --version)" "the packaged program's --version"
  gzip -dc "$WORK/root/usr/share/man/man1/vornhelm.1.gz" | cmp -s - "$manual_source" ||
    fail "the packaged manual is not vornhelm.1"
  gzip -dc "$WORK/root/usr/share/doc/vornhelm/README.md.gz" | cmp -s - "$(dirname "$0")/../../README.md" ||
    fail "the packaged README.md is not the tree's"
  grep -q '^License: Expat$' "$WORK/root/usr/share/doc/vornhelm/copyright" ||
    fail "the copyright file names no MIT (Expat) licence"
  gzip -dc "$WORK/root/usr/share/doc/vornhelm/changelog.Debian.gz" | head -n 1 |
    grep -q "^vornhelm ($package_version) " || fail "the changelog's first entry is not $package_version"

  # Stripped, and built with Debian's hardening flags: position independent,
  # stack protector, fortified calls, read-only relocations, immediate
  # binding; and the two flags debian/rules adds, as the compiler recorded
  # them in the debugging symbols.
  readelf -S -W "$packaged" | grep -q ' \.symtab ' && fail "the packaged program is not stripped"
  readelf -h "$packaged" | grep -q 'Type: *DYN' || fail "the packaged program is not position independent"
  symbols=$(readelf --dyn-syms -W "$packaged")
  grep -q ' __stack_chk_fail' <<<"$symbols" || fail "the packaged program has no stack protector"
  grep -v ' __stack_chk_fail' <<<"$symbols" | grep -Eq ' __[a-z0-9_]+_chk(@| |$)' ||
    fail "the packaged program calls no fortified function"
  readelf -l -W "$packaged" | grep -q GNU_RELRO || fail "the packaged program has no read-only relocations"
  readelf -d -W "$packaged" | grep -Eq 'BIND_NOW|FLAGS_1.* NOW' ||
    fail "the packaged program is not bound immediately"
  dpkg-deb -x "$dbgsym" "$WORK/dbgsym"
  producers=$(find "$WORK/dbgsym" -name '*.debug' -exec readelf -z --string-dump=.debug_str {} + 2>/dev/null |
    grep -F 'GNU C++' | sed 's/^ *\[ *[0-9a-f]*\] *//' | sort -u)
  [ -n "$producers" ] || fail "the debugging symbols name no compiler"
  for flag in -fstack-clash-protection -fcf-protection=full; do
    grep -v -e "$flag " -e "$flag\$" <<<"$producers" | grep -q . && fail "not every unit was compiled with $flag: $producers"
  done
fi
pass
