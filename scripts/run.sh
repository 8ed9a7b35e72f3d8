#!/usr/bin/env bash
# Installs what is missing, builds the program and opens its window in the folder this
# command was started from. Without a display it opens the window on a virtual one and
# saves a picture of it instead of waiting for input nobody can give.
set -euo pipefail
start_folder="$PWD"
project="$(cd "$(dirname "$0")/.." && pwd)"
cd "$project"

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
program="$project/build/default/app/dorvane"
cd "$start_folder"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

picture="$project/build/dorvane-window.png"
work=$(mktemp -d)
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "run.sh: the virtual display (Xvfb) did not start" >&2
  exit 1
fi
DISPLAY=":$(head -1 "$work/display")"
export DISPLAY
"$program" &
app=$!
for _ in $(seq 100); do xdotool search --onlyvisible --name 'Dorvane by quendrix' >/dev/null 2>&1 && break; sleep 0.1; done
sleep 1
import -window root -crop 620x446+202+161 "$picture"
kill "$app" 2>/dev/null || true
echo "No display was found, so Dorvane opened on a virtual display; this is what it showed:"
echo "  $picture"
echo "Run this command from a desktop session (or with DISPLAY set) to use the window."
