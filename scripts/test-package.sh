#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the release .debs in build/package, dorvane (the window and its command line) and
# dorvane-cli (the command line without Qt), and checks them: their files, the Depends that
# dpkg-shlibdeps computed, the desktop entry, the AppStream metadata, the manual pages with
# their cron line and the systemd units they show (systemd-analyze verify), the copyright
# and changelog, lintian, that apt could install both here, and that they install, run and
# remove cleanly with dpkg in a root of their own. A `cmake --install` into a
# throwaway folder gets the same file checks.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --package

app_id=io.github.quendrix.dorvane
version=$(sed -n 's/^project(Dorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
build=build/package
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "test-package.sh: $*" >&2; exit 1; }

window_files() {
  printf '%s\n' usr/bin/dorvane \
    "usr/share/applications/$app_id.desktop" \
    "usr/share/metainfo/$app_id.metainfo.xml" \
    "usr/share/icons/hicolor/32x32/apps/$app_id.png" \
    "usr/share/icons/hicolor/64x64/apps/$app_id.png" \
    "usr/share/icons/hicolor/128x128/apps/$app_id.png" \
    usr/share/man/man1/dorvane.1.gz \
    usr/share/doc/dorvane/copyright usr/share/doc/dorvane/changelog.Debian.gz
}
cli_files() {
  printf '%s\n' usr/bin/dorvane-cli usr/share/man/man1/dorvane-cli.1.gz \
    usr/share/doc/dorvane-cli/copyright usr/share/doc/dorvane-cli/changelog.Debian.gz \
    'usr/lib/systemd/system/dorvane-watch@.service' 'usr/lib/systemd/user/dorvane-watch@.service'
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

check_program() {  # check_program ROOT PROGRAM WHAT
  local program="$1/usr/bin/$2"
  [ -x "$program" ] || fail "$3: usr/bin/$2 is not executable"
  file -b "$program" | grep -q ', stripped' || fail "$3: usr/bin/$2 is not stripped"
  if has_run_path "$program"; then fail "$3: usr/bin/$2 keeps a run path"; fi
  local manual="$1/usr/share/man/man1/$2.1.gz"
  gzip -t "$manual" || fail "$3: the manual page of $2 is not gzipped"
  [ -z "$(manual_page_warnings "$manual")" ] || { manual_page_warnings "$manual" >&2; fail "$3: man warns"; }
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l -Tutf8 "$manual" | col -b)
  grep -qF "flock -n /run/lock/dorvane.lock sh -c 'exec $2 list-all" <<<"$rendered" || fail "$3: $2's page has no cron line"
  grep -qx 'SEE ALSO' <<<"$rendered" || fail "$3: $2's page has no SEE ALSO"
  cmp -s "$1/usr/share/doc/$2/copyright" packaging/copyright || fail "$3: $2's copyright is not packaging/copyright"
  cmp -s <(gzip -dc "$1/usr/share/doc/$2/changelog.Debian.gz") packaging/changelog ||
    fail "$3: $2's changelog.Debian.gz is not packaging/changelog"
}

check_tree() {  # check_tree ROOT WHAT FILES...: the files a package or an install put under ROOT/usr
  local root=$1 what=$2
  shift 2
  diff <(printf '%s\n' "$@" | sort) <(cd "$root" && find usr ! -type d | sort) ||
    fail "$what: the files differ from the expected list (< expected, > found)"
  if [ -e "$root/usr/bin/dorvane-cli" ]; then
    check_program "$root" dorvane-cli "$what"
    if readelf -d "$root/usr/bin/dorvane-cli" | grep -q 'NEEDED.*libQt'; then fail "$what: dorvane-cli links Qt"; fi
  fi
  [ -e "$root/usr/bin/dorvane" ] || return 0
  check_program "$root" dorvane "$what"
  local desktop="$root/usr/share/applications/$app_id.desktop"
  if desktop_entry_problems "$desktop"; then fail "$what: desktop-file-validate rejects the desktop entry"; fi
  has_line "$desktop" "Exec=dorvane" || fail "$what: the desktop entry does not start dorvane"
  has_line "$desktop" "Icon=$app_id" || fail "$what: the desktop entry does not name the icon $app_id"
  appstreamcli validate-tree --no-net "$root/usr" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "$what: appstreamcli rejects the metadata"; }
  for size in 32x32 64x64 128x128; do
    [ "$(icon_size "$root/usr/share/icons/hicolor/$size/apps/$app_id.png")" = "$size" ] ||
      fail "$what: the $size icon has another size"
  done
}

# The systemd units the manual page shows, as a user would copy them, must be ones systemd
# takes: verified against the packaged program, with every finding an error.
check_units() {  # check_units ROOT
  local units="$work/units" rendered
  mkdir -p "$units"
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l -Tutf8 "$1/usr/share/man/man1/dorvane.1.gz" | col -b |
             sed 's/^[[:space:]]*//')
  for unit in packaging/examples/dorvane-playlists.service packaging/examples/dorvane-playlists.timer; do
    while IFS= read -r line; do
      [ -z "$line" ] || grep -qxF "$line" <<<"$rendered" || fail "dorvane.1 does not show the line '$line' of $unit"
    done <"$unit"
    sed "s|/usr/bin/dorvane|$1/usr/bin/dorvane|" "$unit" >"$units/$(basename "$unit")"
  done
  findings=$(cd "$units" && systemd-analyze verify ./dorvane-playlists.service ./dorvane-playlists.timer 2>&1) ||
    { echo "$findings" >&2; fail "systemd-analyze rejects the units the manual page shows"; }
  [ -z "$findings" ] || { echo "$findings" >&2; fail "systemd-analyze has findings on the units"; }
}

# The watching services dorvane-cli ships, system and user, for an instance as the manual
# page enables one; and the page shows how.
check_watch_units() {  # check_watch_units ROOT
  local kind units rendered findings
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l -Tutf8 "$1/usr/share/man/man1/dorvane-cli.1.gz" | col -b)
  # shellcheck disable=SC2016 # the page shows these command substitutions as they are typed
  grep -qF 'systemctl enable --now "dorvane-watch@$(systemd-escape --path /srv/music).service"' <<<"$rendered" ||
    fail "dorvane-cli.1 does not show how to enable the watching service"
  # shellcheck disable=SC2016
  grep -qF 'systemctl --user enable --now "dorvane-watch@$(systemd-escape --path ~/Music).service"' <<<"$rendered" ||
    fail "dorvane-cli.1 does not show how to enable the watching user service"
  mkdir -p "$work/watched-library"
  for kind in system user; do
    units="$work/watch-units-$kind"
    mkdir -p "$units"
    sed "s|/usr/bin/dorvane|$1/usr/bin/dorvane|" "$1/usr/lib/systemd/$kind/dorvane-watch@.service" >"$units/dorvane-watch@.service"
    findings=$(cd "$units" && systemd-analyze verify "dorvane-watch@$(systemd-escape --path "$work/watched-library").service" 2>&1) ||
      { echo "$findings" >&2; fail "systemd-analyze rejects the $kind watching service"; }
    [ -z "$findings" ] || { echo "$findings" >&2; fail "systemd-analyze has findings on the $kind watching service"; }
  done
}

bash packaging/make-icons.sh --check

# Built with Debian's own hardening flags, as a package from the archive is.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -G Ninja -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DBUILD_TESTING=OFF -DDORVANE_BUILD_BENCH=OFF -DDORVANE_WERROR=ON >/dev/null
cmake --build "$build" -j2
rm -f "$build"/dorvane*.deb
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build" >/dev/null
arch=$(dpkg --print-architecture)
deb="$build/dorvane_${version}-1_$arch.deb"
cli_deb="$build/dorvane-cli_${version}-1_$arch.deb"
for package in "$deb" "$cli_deb"; do [ -f "$package" ] || fail "cpack made no $package"; done

check_package() {  # check_package DEB NAME RECOMMENDS LIBRARIES...
  local package=$1 name=$2 recommends=$3
  shift 3
  [ "$(dpkg-deb -f "$package" Package)" = "$name" ] || fail "$package: the package is not called $name"
  [ "$(dpkg-deb -f "$package" Version)" = "$version-1" ] || fail "$package: the version is not $version-1"
  [ "$(dpkg-deb -f "$package" Recommends)" = "$recommends" ] || fail "$package: Recommends is not '$recommends'"
  [ -n "$(dpkg-deb -f "$package" Homepage)" ] || fail "$package: no Homepage"
  [[ "$(dpkg-deb -f "$package" Maintainer)" == *" <"*@*">" ]] || fail "$package: the Maintainer has no address"
  local depends
  depends=$(dpkg-deb -f "$package" Depends)
  for library in "$@"; do
    case ", $depends," in
      *", $library ("* | *", $library,"*) ;;
      *) fail "$package: Depends lacks $library: $depends" ;;
    esac
  done
  case "$depends" in *qt6*) [ "$name" = dorvane ] || fail "$package: depends on Qt: $depends" ;; esac
  [ -z "$(dpkg-deb -c "$package" | awk '$2 != "root/root"')" ] || fail "$package: files not owned by root"
  # The package is not uploaded to Debian, so no bug asks for it that its first changelog
  # entry could close.
  lintian --fail-on error,warning \
    --suppress-tags initial-upload-closes-no-bugs \
    "$package" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "$package: lintian complains"; }
}
check_package "$deb" dorvane "fonts-liberation | fonts-dejavu-core, qt6-wayland" \
  libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6
check_package "$cli_deb" dorvane-cli "" libc6 libstdc++6 libsystemd0

mapfile -t window_list < <(window_files)
mapfile -t cli_list < <(cli_files)
dpkg-deb -x "$deb" "$work/deb"
check_tree "$work/deb" "$deb" "${window_list[@]}"
check_units "$work/deb"
dpkg-deb -x "$cli_deb" "$work/cli-deb"
check_tree "$work/cli-deb" "$cli_deb" "${cli_list[@]}"
check_watch_units "$work/cli-deb"

DESTDIR="$work/install" cmake --install "$build" --prefix /usr --strip >/dev/null
check_tree "$work/install" "cmake --install" "${window_list[@]}" "${cli_list[@]}"

# Installed and removed by dpkg into a root of their own, so that this machine's packages
# stay as they are; apt says whether the Depends can be met here.
apt-get install --simulate "$PWD/$deb" "$PWD/$cli_deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt could not install the packages here"; }
root="$work/root"
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
: >"$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" "$cli_deb" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log" >&2; fail "dpkg could not install the packages"; }
for program in dorvane dorvane-cli; do
  [ "$("$root/usr/bin/$program" --version | head -1)" = "$program (Dorvane) $version" ] ||
    fail "the installed $program does not answer --version"
done
mkdir -p "$work/music/Album" && : >"$work/music/Album/a.mp3"
"$root/usr/bin/dorvane-cli" list-one "$work/music" >/dev/null || fail "the installed dorvane-cli could not list a folder"
[ -f "$work/music/Album/Album.m3u" ] || fail "the installed dorvane-cli wrote no playlist"
dpkg --root="$root" --force-script-chrootless --purge dorvane dorvane-cli >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log" >&2; fail "dpkg could not remove the packages"; }
left=$(cd "$root" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg*')
[ -z "$left" ] || fail "left after removal: $left"

echo "Packages $deb and $cli_deb: files, Depends, desktop entry, metadata, manual pages, units and lintian checked; both installed and removed cleanly."
