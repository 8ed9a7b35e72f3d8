#!/usr/bin/env bash
# Drives the real dorvane binary under Xvfb as a person would: keyboard and mouse through
# the X server, the caption read from the window system, a close request at the end.
# Usage: end_to_end.sh DORVANE_BINARY SEND_CLOSE_REQUEST_BINARY
set -euo pipefail

dorvane=$1
send_close_request=$2
work=$(mktemp -d /tmp/dorvane-e2e-XXXXXX)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Polls until the command succeeds, for at most $1 seconds.
wait_for() {
  local seconds=$1; shift
  local tries=$((seconds * 10))
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# file_is PATH BYTES: the file holds exactly these bytes (printf escapes allowed).
file_is() { [ -f "$1" ] && cmp -s "$1" <(printf "$2"); }
caption_is() { [ "$(xdotool getwindowname "$window")" = "$1" ]; }
expect_file() { file_is "$1" "$2" || fail "$1 holds $(od -c "$1" 2>/dev/null | head -5)"; }

music="$work/Music"
mkdir -p "$music/Jazz" "$music/Rock/A" "$music/Rock/B"
touch "$music/a.mp3" "$music/b.mp3" "$music/cover.jpg" "$music/Jazz/j.mp3" "$music/Rock/r1.mp3" \
      "$music/Rock/A/a1.mp3" "$music/Rock/B/b2.mp3" "$music/Rock/B/b1.mp3"

Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
xvfb_pid=$!
wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"

cd "$music"
DORVANE_DRIVES="M=$work" "$dorvane" &
app_pid=$!

wait_for 20 xdotool search --onlyvisible --name '^Dorvane by quendrix$' || fail "no window appeared"
window=$(xdotool search --onlyvisible --name '^Dorvane by quendrix$' | head -1)
xdotool windowfocus --sync "$window"
caption_is "Dorvane by quendrix" || fail "caption at start: $(xdotool getwindowname "$window")"

# Alt+G ticks "Generate Files", Alt+O runs List One on the start folder M:\Music.
xdotool key --clearmodifiers alt+g
xdotool key --clearmodifiers alt+o
wait_for 20 file_is "$music/Music.m3u" 'Jazz/Jazz.m3u\r\nRock/Rock.m3u\r\n' || fail "List One wrote no group playlist"
caption_is 'M:\Music\ - Dorvane by quendrix' || fail "caption after List One: $(xdotool getwindowname "$window")"
expect_file "$music/Jazz/Jazz.m3u" 'j.mp3\r\n'
expect_file "$music/Rock/Rock.m3u" 'r1.mp3\r\n'
[ ! -e "$music/Rock/A/A.m3u" ] || fail "List One went two levels down"

# Alt+A runs List All: Jazz and Rock are walked, Rock's albums get playlists and Rock a group.
xdotool key --clearmodifiers alt+a
wait_for 20 caption_is 'M:\Music\Rock\ - Dorvane by quendrix' || fail "List All did not reach Rock"
wait_for 20 file_is "$music/Rock/Rock.m3u" 'A/A.m3u\r\nB/B.m3u\r\n' || fail "List All wrote no group for Rock"
expect_file "$music/Rock/A/A.m3u" 'a1.mp3\r\n'
expect_file "$music/Rock/B/B.m3u" 'b1.mp3\r\nb2.mp3\r\n'
expect_file "$music/Jazz/Jazz.m3u" 'j.mp3\r\n'

# The tree now shows M:\, Music, Rock (current), A, B; a double-click on B opens it.
rm "$music/Rock/B/B.m3u"
xdotool mousemove --window "$window" 60 78 click --repeat 2 --delay 60 1
xdotool key --clearmodifiers alt+o
wait_for 20 file_is "$music/Rock/B/B.m3u" 'b1.mp3\r\nb2.mp3\r\n' || fail "List One after the double-click wrote nothing in B"
caption_is 'M:\Music\Rock\B\ - Dorvane by quendrix' || fail "caption after opening B: $(xdotool getwindowname "$window")"

"$send_close_request" "$window" || fail "could not send the close request"
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after the close request"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "exit code $status"
echo "end-to-end: 1 passed, 0 failed"
