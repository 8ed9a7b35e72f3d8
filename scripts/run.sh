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
# Only the program it opens: the tests are scripts/test.sh's to build.
cmake --build --preset default --target dorvane
program="$project/build/default/app/dorvane"
cd "$start_folder"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

picture="$project/build/dorvane-window.png"
work=$(mktemp -d)
xvfb=""
openbox=""
finish() {
  [ -z "$openbox" ] || kill "$openbox" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
xvfb=$!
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
# A session's own folder, which a desktop login would have made.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
fi
# A window manager, so the window is closed as a person closes it: Alt+F4.
openbox --sm-disable >/dev/null 2>&1 &
openbox=$!
"$program" &
app=$!
window=""
# A first start may spend seconds building the font cache.
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name 'Dorvane by quendrix' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "run.sh: the window did not open" >&2
  kill "$app" 2>/dev/null || true
  exit 1
fi
sleep 1
import -window "$window" "$picture"
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
for _ in $(seq 50); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then
  echo "run.sh: the window did not close on Alt+F4" >&2
  kill "$app" 2>/dev/null || true
  exit 1
fi
wait "$app"
echo "No display was found, so Dorvane opened on a virtual display; this is what it showed:"
echo "  $picture"
echo "Run this command from a desktop session (or with DISPLAY set) to use the window."
