#!/usr/bin/env bash
# Installs what is missing, cross-builds the Windows program, the libraries and their tests with
# MinGW-w64, and runs the tests under Wine: the libraries' in a prefix inside the build folder,
# the window's and the end-to-end test on an X display of their own with openbox. Then it packs
# the installer and the archive (scripts/package-windows.sh), and a second installer with a
# lower version, and tests them in a Wine prefix of their own: install, upgrade, the installed
# programs end to end, uninstall.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-windows.sh >/dev/null
cmake --build --preset windows -j2
ctest --preset windows

bash scripts/package-windows.sh
version=$(sed -n 's/^project(Dorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
bash scripts/package-windows.sh --version 0.9.0 --output build/package/older >/dev/null
bash tests/e2e/windows_installer.sh build/win32/installer-wineprefix "build/package/dorvane-$version.msi" \
  build/package/older/dorvane-0.9.0.msi "build/package/dorvane-$version-windows-x64.zip"
