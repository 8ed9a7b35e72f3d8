#!/usr/bin/env bash
# Runs the window's density and scrolling tests under Wine on a screen of DPI pixels per inch,
# in a prefix of its own whose LogPixels says so: dense-screen.sh PREFIX_BASE DPI PROGRAM.
set -euo pipefail
base=$1 dpi=$2 program=$3
here=$(dirname "$(realpath "$0")")
prefix=$(realpath -m "$base-$dpi")

# shellcheck source=tests/support/x-display.sh
. "$here/../support/x-display.sh"
use_wine_prefix "$prefix"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
wineserver -w

# A denser screen of the same physical size has as many more pixels.
export DORVANE_EXPECTED_DPI=$dpi DORVANE_SCREEN_SIZE="$((1024 * dpi / 96))x$((768 * dpi / 96))"
exec "$here/run-on-display.sh" "$prefix" "$program" --gtest_filter='Win32WindowDensity.*:Win32WindowScrolling.*'
