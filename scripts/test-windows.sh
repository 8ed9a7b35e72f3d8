#!/usr/bin/env bash
# Installs what is missing, cross-builds the Windows program, the libraries and their tests with
# MinGW-w64, and runs the tests under Wine: the libraries' in a prefix inside the build folder,
# the window's and the end-to-end test on an X display of their own with openbox.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-windows.sh >/dev/null
cmake --build --preset windows -j2
ctest --preset windows
