#!/usr/bin/env bash
# Times List All in the window under Xvfb, from the Alt+A key press to the last playlist
# written, beside the same walk on the command line (dorvane list-all), over the same library
# with no playlists yet; prints each round and the ratio of the best times.
# --wine PREFIX WIN32_BUILD times the Windows program's window under Wine in PREFIX (an existing
# prefix, such as build/win32/display-wineprefix after scripts/test-windows.sh) beside
# dorvane_headless_walk.exe, the same form with a view that shows nothing, under the same Wine.
# Usage: bench/window_walk.sh [--scale small|full] [--rounds N] [--wine PREFIX WIN32_BUILD] [BUILD_FOLDER]
set -euo pipefail

scale=full
rounds=3
build=""
wine_prefix=""
wine_build=""
usage() { echo "usage: $0 [--scale small|full] [--rounds N] [--wine PREFIX WIN32_BUILD] [BUILD_FOLDER]" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case $1 in
    --scale) scale=$2; shift 2 ;;
    --scale=*) scale=${1#--scale=}; shift ;;
    --rounds) rounds=$2; shift 2 ;;
    --rounds=*) rounds=${1#--rounds=}; shift ;;
    --wine) [ $# -ge 3 ] || usage; wine_prefix=$(realpath "$2"); wine_build=$(realpath "$3"); shift 3 ;;
    -*) usage ;;
    *) build=$1; shift ;;
  esac
done
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${build:-$here/build/default}")
dorvane=$build/app/dorvane
bench=$build/bench/dorvane_bench
for tool in "$dorvane" "$bench"; do
  [ -x "$tool" ] || { echo "$tool is missing: cmake --build --preset default first" >&2; exit 1; }
done
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
if [ -n "$wine_prefix" ]; then
  [ -f "$wine_prefix/system.reg" ] || { echo "$wine_prefix is no Wine prefix" >&2; exit 1; }
  for tool in "$wine_build/app/dorvane.exe" "$wine_build/bench/dorvane_headless_walk.exe"; do
    [ -f "$tool" ] || { echo "$tool is missing: bash scripts/test-windows.sh first" >&2; exit 1; }
  done
  command -v openbox >/dev/null || { echo "openbox is missing: Wine's windows get no focus without it" >&2; exit 1; }
  export WINEPREFIX="$wine_prefix" WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/dorvane-window-XXXXXX")
xvfb_pid=""
wm_pid=""
app_pid=""
stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
cleanup() {
  stop "$app_pid"
  if [ -n "$wine_prefix" ]; then
    wineserver -k 2>/dev/null || true
    rm -f "$wine_prefix/dosdevices/m:"
  fi
  stop "$wm_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

# Polls until the command succeeds, for at most $1 seconds.
wait_for() {
  local tries=$(($1 * 20)); shift
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.05
  done
}

library=$work/Library
"$bench" --make-library "$library" --scale "$scale"
last_artist=$(find "$library" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | tail -1)
last_playlist="$library/$last_artist/$last_artist.m3u"
folders=$(find "$library" -type d | wc -l)
export DORVANE_DRIVES="M=$work"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
[ -z "$wine_prefix" ] || ln -sfn "$work" "$wine_prefix/dosdevices/m:"

# Every round starts from a library without playlists, written out to the disk.
fresh_library() {
  find "$library" -name '*.m3u' -delete
  sync
}

Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
xvfb_pid=$!
wait_for 20 test -s "$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -1 "$work/display")"
export DISPLAY
if command -v openbox >/dev/null; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  wait_for 20 xprop -root _NET_SUPPORTING_WM_CHECK || true
fi

# The widest visible window with the title: the Windows program keeps a 1 x 1 one beside it.
main_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Dorvane by quendrix$'); do
    echo "$(xdotool getwindowgeometry "$id" | awk '/Geometry/ { split($2, size, "x"); print size[1] }') $id"
  done | sort -rn | awk 'NR == 1 { print $2 }'
}

# One walk in the window: the program started on the library, Generate Files ticked, then the
# time from Alt+A to the last artist's group playlist.
window_round() {
  fresh_library
  if [ -n "$wine_prefix" ]; then
    (cd "$library" && exec wine "$wine_build/app/dorvane.exe") >/dev/null 2>&1 &
  else
    (cd "$library" && exec "$dorvane") &
  fi
  app_pid=$!
  wait_for 30 xdotool search --onlyvisible --name '^Dorvane by quendrix$' || { echo "no window appeared" >&2; exit 1; }
  local window
  window=$(main_window)
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers alt+g
  sleep 0.5
  "$bench" --time-until-written "$last_playlist" xdotool key --clearmodifiers alt+a
  stop "$app_pid"
  app_pid=""
  [ -z "$wine_prefix" ] || wineserver -k 2>/dev/null || true
}

headless_round() {
  fresh_library
  if [ -n "$wine_prefix" ]; then
    # The walk's own seconds, as the program prints them: Wine takes a while to start.
    DISPLAY="" wine "$wine_build/bench/dorvane_headless_walk.exe" 'M:\Library' 2>/dev/null | tr -d '\r'
    return
  fi
  "$bench" --time-until-written "$last_playlist" sh -c 'exec "$@" >/dev/null' sh "$dorvane" list-all "$library"
}

echo "List All over $folders folders ($scale scale), no playlists yet; seconds from the key press"
echo "(window) or the start (command line) to the last playlist written"
[ -z "$wine_prefix" ] || echo "The Windows program under Wine; the headless walk is dorvane_headless_walk.exe"
best_window=""
best_headless=""
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }
for round in $(seq 1 "$rounds"); do
  # Each side goes first in every other round, so that neither always follows the other's writes.
  if [ $((round % 2)) -eq 1 ]; then
    window_seconds=$(window_round)
    headless_seconds=$(headless_round)
  else
    headless_seconds=$(headless_round)
    window_seconds=$(window_round)
  fi
  printf 'round %d: window %s s, headless %s s\n' "$round" "$window_seconds" "$headless_seconds"
  best_window=$(smaller "$window_seconds" "$best_window")
  best_headless=$(smaller "$headless_seconds" "$best_headless")
done
awk -v w="$best_window" -v h="$best_headless" 'BEGIN {
  ratio = w / h
  printf "best: window %.3f s, headless %.3f s, ratio %.2f  <= 1.5  %s\n", w, h, ratio, ratio <= 1.5 ? "ok" : "SLOW"
}'
