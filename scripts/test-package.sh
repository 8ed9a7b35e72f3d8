#!/usr/bin/env bash
# Builds the release .deb in build/package and checks it without installing it on this machine:
# its files, the Depends that dpkg-shlibdeps computed, the desktop entry, the AppStream
# metadata, the manual page, lintian, and that apt could install it here. A `cmake --install`
# into a throwaway folder gets the same file checks.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --package

app_id=io.github.quendrix.Dorvane
version=$(sed -n 's/^project(Dorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
build=build/package
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "test-package.sh: $*" >&2; exit 1; }

installed_files() {
  printf '%s\n' usr/bin/dorvane \
    "usr/share/applications/$app_id.desktop" \
    "usr/share/metainfo/$app_id.metainfo.xml" \
    "usr/share/icons/hicolor/32x32/apps/$app_id.png" \
    "usr/share/icons/hicolor/64x64/apps/$app_id.png" \
    "usr/share/icons/hicolor/128x128/apps/$app_id.png" \
    usr/share/man/man1/dorvane.1.gz
}

has_run_path() { readelf -d "$1" | grep -qE '\((RPATH|RUNPATH)\)'; }
has_line() { grep -qxF "$2" "$1"; }
# desktop-file-validate answers 0 for some errors ("will be fatal in the future"), so its
# findings decide too.
desktop_entry_problems() {
  local findings
  findings=$(desktop-file-validate "$1" 2>&1) || { echo "$findings"; return 0; }
  grep -E ': (error|warning): ' <<<"$findings"
}
icon_size() { identify -format '%wx%h' "$1"; }
manual_page_warnings() {
  # man's warnings go to stderr; the page itself is thrown away.
  { LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" >/dev/null; } 2>&1
}

check_tree() {  # check_tree ROOT WHAT: the files a package or an install put under ROOT/usr
  local root=$1 what=$2
  local desktop="$root/usr/share/applications/$app_id.desktop"
  local manual="$root/usr/share/man/man1/dorvane.1.gz"
  diff <(installed_files | sort) <(cd "$root" && find usr ! -type d | sort) ||
    fail "$what: the files differ from the expected list (< expected, > found)"
  [ -x "$root/usr/bin/dorvane" ] || fail "$what: usr/bin/dorvane is not executable"
  file -b "$root/usr/bin/dorvane" | grep -q ', stripped' || fail "$what: usr/bin/dorvane is not stripped"
  if has_run_path "$root/usr/bin/dorvane"; then fail "$what: usr/bin/dorvane keeps a run path"; fi
  if desktop_entry_problems "$desktop"; then fail "$what: desktop-file-validate rejects the desktop entry"; fi
  has_line "$desktop" "Exec=dorvane" || fail "$what: the desktop entry does not start dorvane"
  has_line "$desktop" "Icon=$app_id" || fail "$what: the desktop entry does not name the icon $app_id"
  appstreamcli validate-tree --no-net "$root/usr" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "$what: appstreamcli rejects the metadata"; }
  for size in 32x32 64x64 128x128; do
    [ "$(icon_size "$root/usr/share/icons/hicolor/$size/apps/$app_id.png")" = "$size" ] ||
      fail "$what: the $size icon has another size"
  done
  gzip -t "$manual" || fail "$what: the manual page is not gzipped"
  [ -z "$(manual_page_warnings "$manual")" ] || { manual_page_warnings "$manual" >&2; fail "$what: man warns"; }
}

bash packaging/make-icons.sh --check

# Built with Debian's own hardening flags, as a package from the archive is.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -G Ninja -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DBUILD_TESTING=OFF -DDORVANE_BUILD_BENCH=OFF -DDORVANE_WERROR=ON >/dev/null
cmake --build "$build" -j2
rm -f "$build"/dorvane_*.deb
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build" >/dev/null
deb="$build/dorvane_${version}-1_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "cpack made no $deb"

[ "$(dpkg-deb -f "$deb" Package)" = dorvane ] || fail "$deb: the package is not called dorvane"
[ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "$deb: the version is not $version-1"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  case ", $depends," in
    *", $library ("* | *", $library,"*) ;;
    *) fail "$deb: Depends lacks $library: $depends" ;;
  esac
done
[ -z "$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')" ] || fail "$deb: files not owned by root"
dpkg-deb -x "$deb" "$work/deb"
check_tree "$work/deb" "$deb"

# The maintainer's address, the changelog and the copyright file are facts only a
# distribution's maintainer can supply.
lintian --fail-on error,warning --suppress-tags malformed-contact,no-changelog,no-copyright-file \
  "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log" >&2; fail "$deb: lintian complains"; }
apt-get install --simulate "$PWD/$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "$deb: apt could not install it here"; }

DESTDIR="$work/install" cmake --install "$build" --prefix /usr --strip >/dev/null
check_tree "$work/install" "cmake --install"

echo "Package $deb: files, Depends ($depends), desktop entry and metadata checked."
