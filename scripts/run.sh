#!/usr/bin/env bash
# Installs what is missing, builds the program and opens its window in the folder this
# command was started from.
set -euo pipefail
start_folder="$PWD"
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default

if [ ! -x build/default/app/dorvane ]; then
  echo "The window program is not built yet; the playlist engine and its tests are: run scripts/test.sh."
  exit 0
fi
cd "$start_folder"
exec "$OLDPWD/build/default/app/dorvane"
