#!/usr/bin/env bash
# Plays what the real dorvane binary writes through mpv, with no display and no sound device:
# the group playlist must lead mpv into each album's playlist and on to every MP3 in it.
# Usage: players_open_playlists.sh DORVANE_BINARY
set -euo pipefail
unset DISPLAY WAYLAND_DISPLAY

dorvane=$1
work=$(mktemp -d /tmp/dorvane-players-XXXXXX)
trap 'rm -rf "$work"' EXIT
log="$work/mpv.log"

fail() { echo "FAIL: $*" >&2; exit 1; }
command -v mpv >/dev/null || fail "mpv is missing; install it with: bash scripts/install-deps.sh --players"

# make_mp3 PATH HERTZ: a real MP3 file holding a short tone.
make_mp3() {
  mpv --no-config --really-quiet --o="$1" --of=mp3 --oac=libmp3lame \
      "av://lavfi:sine=frequency=$2:duration=0.2" || fail "could not encode $1"
}

# play PLAYLIST: mpv plays it through to the end; what it printed is left in $log.
play() {
  local status=0
  # shellcheck disable=SC2016 # mpv expands these properties itself
  timeout 30 mpv --no-config --vo=null --ao=null --ao-null-untimed --quiet --no-resume-playback \
      --term-playing-msg='STARTED ${file-format} ${path}' "$1" >"$log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "mpv ended with status $status on $1:"$'\n'"$(cat "$log")"
  if grep -Eiq 'fail|error|cannot|could not|unable|unrecognized' "$log"; then
    fail "mpv reported a failure on $1:"$'\n'"$(cat "$log")"
  fi
  grep -qx 'Exiting... (End of file)' "$log" || fail "mpv did not play $1 to its end:"$'\n'"$(cat "$log")"
}

# expect_lines WHAT ACTUAL EXPECTED...: ACTUAL holds exactly the EXPECTED lines, in order.
expect_lines() {
  local what=$1 actual=$2; shift 2
  [ "$actual" = "$(printf '%s\n' "$@")" ] || fail "$what:"$'\n'"$actual"$'\n'"expected:"$'\n'"$(printf '%s\n' "$@")"
}
opened() { sed -n 's/^Playing: //p' "$log"; }
played_mp3s() { sed -n 's/^STARTED mp3 //p' "$log"; }

run_dorvane() { DORVANE_DRIVES="M=$work" "$dorvane" "$@" >"$work/dorvane.log" || fail "dorvane $* failed"; }

artist="$work/Music/Artist"
blue="$artist/Blue Album"
green="$artist/Green"
mkdir -p "$blue" "$green"
make_mp3 "$blue/01 Moon.mp3" 440
make_mp3 "$blue/02 Tide.mp3" 550
make_mp3 "$green/x.mp3" 660

# Without #EXTM3U mpv still takes an album playlist as one when it is long enough.
run_dorvane list-all "$work/Music"
play "$blue/Blue Album.m3u"
expect_lines "mpv played from the plain album playlist" "$(played_mp3s)" "$blue/01 Moon.mp3" "$blue/02 Tide.mp3"

run_dorvane list-all --extm3u "$work/Music"
play "$artist/Artist.m3u"
expect_lines "mpv opened from the group playlist" "$(opened)" \
  "$blue/Blue Album.m3u" "$blue/01 Moon.mp3" "$blue/02 Tide.mp3" "$green/Green.m3u" "$green/x.mp3"
expect_lines "mpv played from the group playlist" "$(played_mp3s)" \
  "$blue/01 Moon.mp3" "$blue/02 Tide.mp3" "$green/x.mp3"

# A playlist of one short name is too small for mpv to take as a playlist without its header.
cmp -s "$green/Green.m3u" <(printf '#EXTM3U\r\nx.mp3\r\n') || fail "Green.m3u holds $(od -c "$green/Green.m3u")"
play "$green/Green.m3u"
expect_lines "mpv played from the one-name playlist" "$(played_mp3s)" "$green/x.mp3"

find "$work" -name '*.m3u' -delete
run_dorvane list-one --extm3u "$artist"
play "$artist/Artist.m3u"
expect_lines "mpv played from the group playlist list-one wrote" "$(played_mp3s)" \
  "$blue/01 Moon.mp3" "$blue/02 Tide.mp3" "$green/x.mp3"

echo "players open playlists: 1 passed, 0 failed"
