#!/usr/bin/env bash
# Installs what is missing and cross-builds the Windows program with MinGW-w64:
# build/win32/app/dorvane.exe and dorvane-cli.exe, static executables that need only the
# system's own DLLs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --windows

cmake --preset windows >/dev/null
cmake --build --preset windows --target dorvane dorvane-cli -j2
echo "The Windows programs: build/win32/app/dorvane.exe and build/win32/app/dorvane-cli.exe"
