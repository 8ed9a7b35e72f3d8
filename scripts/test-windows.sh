#!/usr/bin/env bash
# Installs what is missing, cross-builds the GUI-free libraries, their tests and the Windows
# resources with MinGW-w64, and runs the tests under Wine in a prefix inside the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --windows

build=build/win32
cmake -G Ninja -S . -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DDORVANE_BUILD_APP=OFF -DDORVANE_BUILD_BENCH=OFF -DDORVANE_WERROR=ON >/dev/null
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure --timeout 300
