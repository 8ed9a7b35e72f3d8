#!/usr/bin/env bash
# Times List All in the window under Xvfb, from the Alt+A key press to the last playlist
# written, beside the same walk on the command line (dorvane list-all), over the same library
# with no playlists yet; prints each round and the ratio of the best times.
# Usage: bench/window_walk.sh [--scale small|full] [--rounds N] [BUILD_FOLDER]
set -euo pipefail

scale=full
rounds=3
build=""
while [ $# -gt 0 ]; do
  case $1 in
    --scale) scale=$2; shift 2 ;;
    --scale=*) scale=${1#--scale=}; shift ;;
    --rounds) rounds=$2; shift 2 ;;
    --rounds=*) rounds=${1#--rounds=}; shift ;;
    -*) echo "usage: $0 [--scale small|full] [--rounds N] [BUILD_FOLDER]" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
here=$(cd "$(dirname "$0")/.." && pwd)
build=${build:-$here/build/default}
dorvane=$build/app/dorvane
bench=$build/bench/dorvane_bench
for tool in "$dorvane" "$bench"; do
  [ -x "$tool" ] || { echo "$tool is missing: cmake --build --preset default first" >&2; exit 1; }
done
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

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
last_artist=$(ls "$library" | LC_ALL=C sort | tail -1)
last_playlist="$library/$last_artist/$last_artist.m3u"
folders=$(find "$library" -type d | wc -l)
export DORVANE_DRIVES="M=$work"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Every round starts from a library without playlists, written out to the disk.
fresh_library() {
  find "$library" -name '*.m3u' -delete
  sync
}

Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
xvfb_pid=$!
wait_for 20 test -s "$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
if command -v openbox >/dev/null; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  wait_for 20 xprop -root _NET_SUPPORTING_WM_CHECK || true
fi

# One walk in the window: the program started on the library, Generate Files ticked, then the
# time from Alt+A to the last artist's group playlist.
window_round() {
  fresh_library
  (cd "$library" && exec "$dorvane") &
  app_pid=$!
  wait_for 30 xdotool search --onlyvisible --name '^Dorvane by quendrix$' || { echo "no window appeared" >&2; exit 1; }
  local window
  window=$(xdotool search --onlyvisible --name '^Dorvane by quendrix$' | head -1)
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers alt+g
  sleep 0.5
  "$bench" --time-until-written "$last_playlist" xdotool key --clearmodifiers alt+a
  stop "$app_pid"
  app_pid=""
}

headless_round() {
  fresh_library
  "$bench" --time-until-written "$last_playlist" sh -c 'exec "$@" >/dev/null' sh "$dorvane" list-all "$library"
}

echo "List All over $folders folders ($scale scale), no playlists yet; seconds from the key press"
echo "(window) or the start (command line) to the last playlist written"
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
  printf 'round %d: window %s s, command line %s s\n' "$round" "$window_seconds" "$headless_seconds"
  best_window=$(smaller "$window_seconds" "$best_window")
  best_headless=$(smaller "$headless_seconds" "$best_headless")
done
awk -v w="$best_window" -v h="$best_headless" 'BEGIN {
  ratio = w / h
  printf "best: window %.3f s, command line %.3f s, ratio %.2f  <= 1.5  %s\n", w, h, ratio, ratio <= 1.5 ? "ok" : "SLOW"
}'
