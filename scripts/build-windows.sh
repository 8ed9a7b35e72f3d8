#!/usr/bin/env bash
# Installs what is missing and cross-builds the Windows program with MinGW-w64:
# build/win32/app/dorvane.exe, one static executable that needs only the system's own DLLs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --windows

cmake --preset windows >/dev/null
cmake --build --preset windows --target dorvane -j2
echo "The Windows program: build/win32/app/dorvane.exe"
