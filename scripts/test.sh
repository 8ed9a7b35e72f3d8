#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the GUI-free libraries under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the window's tests headless, the
# real program driven end to end under Xvfb and the playlists it writes played by mpv, then
# the .deb built and checked, and last the Windows layer cross-built with MinGW-w64 and
# tested under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

bash scripts/check-layers.sh
shellcheck scripts/*.sh tests/*/*.sh bench/*.sh cmake/*.sh packaging/*.sh

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize

bash scripts/install-deps.sh --players
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default -L 'gui|e2e'
bash scripts/test-package.sh
bash scripts/test-windows.sh
