#!/usr/bin/env bash
# Installs what is missing and cross-builds the Windows program with MinGW-w64:
# build/win32/app/dorvane.exe, one static executable that needs only the system's own DLLs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --windows

build=build/win32
cmake -G Ninja -S . -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DDORVANE_BUILD_APP=OFF -DDORVANE_BUILD_BENCH=ON -DDORVANE_WERROR=ON >/dev/null
cmake --build "$build" --target dorvane -j2
echo "The Windows program: $build/app/dorvane.exe"
