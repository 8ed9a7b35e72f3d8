#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the GUI-free libraries under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the whole program's tests headless.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize
