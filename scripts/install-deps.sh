#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs, from Debian's packages, whatever the build and the tests need and is missing.
# Quiet and quick when everything is there already. Needs root (or sudo) for apt-get.
# --windows adds the MinGW-w64 cross compiler and Wine for the Windows build and its tests,
# with the window font Wine lacks and a window manager that gives the program the focus, and
# wixl, msitools and zip, which make and read the installer and the archive.
# --package adds what makes and checks the .deb: dpkg-shlibdeps, lintian, and the desktop
# entry and AppStream validators, and systemd-analyze for the units the manual page shows.
# --players adds mpv and mpg123, which the test that plays the written playlists runs (mpv also
# makes that test's MP3 files); it brings about 150 MB of media libraries.
# --bench adds what bench/README.md measures with: a window manager for bench/window_walk.sh,
# strace and valgrind, and an sshd and sshfs for bench/sshfs_walk.sh.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  xvfb xauth xdotool x11-utils openbox qt6ct
  fonts-liberation fonts-dejavu-core
  imagemagick libx11-dev
  at-spi2-core dbus dbus-x11 python3-pyatspi python3-gi orca
  libicu-dev libsystemd-dev
  strace acl attr
  shellcheck git locales
)

for argument in "$@"; do
  case "$argument" in
    --windows)
      packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 googletest
                 fonts-wine openbox wmctrl wixl msitools zip) ;;
    --package)
      packages+=(dpkg-dev desktop-file-utils appstream lintian man-db file bsdextrautils systemd) ;;
    --players)
      packages+=(mpv mpg123) ;;
    --bench)
      packages+=(openbox strace valgrind openssh-server sshfs) ;;
    *) echo "install-deps.sh: unknown option $argument" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another install (unattended upgrades, a second helper) may hold the lock: wait for it.
apt_options=(-o DPkg::Lock::Timeout=300)
$sudo apt-get "${apt_options[@]}" update -qq
$sudo apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
