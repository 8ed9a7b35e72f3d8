#!/usr/bin/env bash
# Plays what the real dorvane binary writes through mpv and mpg123, with no display and no sound
# device: the group playlist must lead mpv into each album's playlist and on to every MP3 in it;
# a flat group plays every track in both, mpg123 following no playlist named in a playlist; with
# DORVANE_EXTM3U the "./" lines of names players would trim or misread play in mpv; a mask that
# lets playlists in never makes one play itself; and a flat group leaves out the line that would
# replay a folder and warns of every line players lose.
# Usage: players_open_playlists.sh DORVANE_BINARY
set -euo pipefail
unset DISPLAY WAYLAND_DISPLAY

dorvane=$1
work=$(mktemp -d /tmp/dorvane-players-XXXXXX)
trap 'rm -rf "$work"' EXIT
log="$work/mpv.log"

fail() { echo "FAIL: $*" >&2; exit 1; }
for player in mpv mpg123; do
  command -v $player >/dev/null || fail "$player is missing; install it with: bash scripts/install-deps.sh --players"
done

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

# play_in_mpg123 PLAYLIST [FAILURE]: mpg123 decodes every track of it (-t: no sound); the paths
# of the tracks it finished, one a line, are left in $log. A report holding the text FAILURE,
# and the status 1 it gives, are taken as expected.
play_in_mpg123() {
  local status=0 allowed=0
  (cd / && timeout 30 mpg123 -t -@ "$1") >"$work/mpg123.log" 2>&1 || status=$?
  if [ -n "${2:-}" ] && grep -qF "$2" "$work/mpg123.log"; then allowed=1; fi
  [ "$status" -eq 0 ] || [ "$status" -eq "$allowed" ] ||
    fail "mpg123 ended with status $status on $1:"$'\n'"$(cat "$work/mpg123.log")"
  if grep -Fv "${2:-$'\n'}" "$work/mpg123.log" | grep -Eiq 'fail|error|cannot|illegal'; then
    fail "mpg123 reported a failure on $1:"$'\n'"$(cat "$work/mpg123.log")"
  fi
  awk '/^Directory: / { folder = substr($0, 12) }
       /^\[[0-9:]+\] Decoding of .* finished\.$/ {
         name = $0; sub(/^\[[0-9:]+\] Decoding of /, "", name); sub(/ finished\.$/, "", name); print folder name }' \
      "$work/mpg123.log" >"$log"
}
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

# A flat group lists the tracks themselves, the artist's own first, so a player that follows no
# playlist named in a playlist plays them all too.
find "$work" -name '*.m3u' -delete
make_mp3 "$artist/00 Intro.mp3" 330
run_dorvane list-one --flat-groups "$artist"
cmp -s "$artist/Artist.m3u" <(printf '00 Intro.mp3\r\nBlue Album/01 Moon.mp3\r\nBlue Album/02 Tide.mp3\r\nGreen/x.mp3\r\n') ||
  fail "the flat Artist.m3u holds $(od -c "$artist/Artist.m3u")"
every_track=("$artist/00 Intro.mp3" "$blue/01 Moon.mp3" "$blue/02 Tide.mp3" "$green/x.mp3")
play "$artist/Artist.m3u"
expect_lines "mpv played from the flat group playlist" "$(played_mp3s)" "${every_track[@]}"
play_in_mpg123 "$artist/Artist.m3u"
expect_lines "mpg123 played from the flat group playlist" "$(cat "$log")" "${every_track[@]}"
DORVANE_FLAT_GROUPS=1 DORVANE_DRIVES="M=$work" "$dorvane" list-one "$artist" >/dev/null || fail "dorvane with DORVANE_FLAT_GROUPS failed"
play_in_mpg123 "$artist/Artist.m3u"
expect_lines "mpg123 played from the flat group DORVANE_FLAT_GROUPS wrote" "$(cat "$log")" "${every_track[@]}"

# Names mpv trims or reads as a URL: with DORVANE_EXTM3U=1 they are written with "./" and play.
live="$work/Music/Live"
mkdir -p "$live"
make_mp3 "$live/ Space.mp3" 770
make_mp3 "$live/Live: 1999.mp3" 880
make_mp3 "$live/C++: Code.mp3" 990
make_mp3 "$live/1999: Live.mp3" 1100
make_mp3 "$live/"$'\xc2\xa0'"Quiet.mp3" 1210
DORVANE_EXTM3U=1 DORVANE_DRIVES="M=$work" "$dorvane" list-one "$live" >/dev/null || fail "dorvane with DORVANE_EXTM3U failed"
cmp -s "$live/Live.m3u" <(printf '#EXTM3U\r\n./ Space.mp3\r\n./1999: Live.mp3\r\n./C++: Code.mp3\r\n./Live: 1999.mp3\r\n./\xc2\xa0Quiet.mp3\r\n') ||
  fail "Live.m3u holds $(od -c "$live/Live.m3u")"
play "$live/Live.m3u"
expect_lines "mpv played the ./ lines" "$(played_mp3s | sed 's|/\./|/|')" "$live/ Space.mp3" "$live/1999: Live.mp3" \
  "$live/C++: Code.mp3" "$live/Live: 1999.mp3" "$live/"$'\xc2\xa0'"Quiet.mp3"
rm -rf "$live"

# A mask that lets playlists in: from the second run on the album's own playlist is in its
# folder, and a playlist that listed itself would have mpv play it over and over.
find "$work" -name '*.m3u' -delete
run_dorvane list-one --mask '*.*' "$artist"
run_dorvane list-one --mask '*.*' "$artist"
play "$blue/Blue Album.m3u"
expect_lines "mpv played the album once with a *.* mask" "$(played_mp3s)" "$blue/01 Moon.mp3" "$blue/02 Tide.mp3"
run_dorvane list-one --mask '*' --flat-groups "$artist"
play "$artist/Artist.m3u"
expect_lines "mpv played the flat group once with a * mask" "$(played_mp3s)" "${every_track[@]}"
play_in_mpg123 "$artist/Artist.m3u"
expect_lines "mpg123 played the flat group once with a * mask" "$(cat "$log")" "${every_track[@]}"

# Names beginning with "#": every player skips such a line, so each is named on standard error;
# "Stress/#1 Hit.mp3" in a flat group, which VLC would read as the folder Stress/ and replay,
# is left out of it.
find "$work" -name '*.m3u' -delete
mkdir -p "$artist/#Hash" "$artist/Stress"
make_mp3 "$artist/#Hash/t1.mp3" 1320
make_mp3 "$artist/Stress/#1 Hit.mp3" 1430
make_mp3 "$artist/Stress/a.mp3" 1540
DORVANE_DRIVES="M=$work" "$dorvane" list-one --flat-groups "$artist" >/dev/null 2>"$work/warnings" ||
  fail "dorvane --flat-groups with # names failed"
grep -qxF "  M:\\Music\\Artist\\#Hash\\t1.mp3" "$work/warnings" || fail "no warning names #Hash/t1.mp3: $(cat "$work/warnings")"
grep -qF "left out of the playlists" "$work/warnings" || fail "no warning of the line left out: $(cat "$work/warnings")"
if grep -qaF 'Stress/#1 Hit.mp3' "$artist/Artist.m3u"; then fail "the flat group lists Stress/#1 Hit.mp3"; fi
play "$artist/Artist.m3u"
expect_lines "mpv played the flat group with # names" "$(played_mp3s)" "$artist/00 Intro.mp3" "$blue/01 Moon.mp3" \
  "$blue/02 Tide.mp3" "$green/x.mp3" "$artist/Stress/a.mp3"
play_in_mpg123 "$artist/Artist.m3u"
expect_lines "mpg123 played the flat group with # names" "$(cat "$log")" "$artist/00 Intro.mp3" "$blue/01 Moon.mp3" \
  "$blue/02 Tide.mp3" "$green/x.mp3" "$artist/Stress/a.mp3"

# The Windows program's form for a playlist with a line outside the ANSI code page: UTF-8
# behind its byte-order mark and "#EXTM3U". mpv reads the mark; mpg123 takes it for the start of
# the header line, which it then reports as a file it cannot open (ending with status 1), and
# plays every track.
japan=$(printf '\xe6\x97\xa5\xe6\x9c\xac')
album="$work/Music/$japan"
mkdir -p "$album"
utf8_tracks=("Bj$(printf '\xc3\xb6')rk.mp3" "$(printf '\xce\xa9')mega.mp3" "${japan}$(printf '\xe3\x81\xae\xe6\xad\x8c').mp3")
frequency=300
for track in "${utf8_tracks[@]}"; do make_mp3 "$album/$track" $((frequency += 100)); done
printf '\xef\xbb\xbf#EXTM3U\r\n%s\r\n%s\r\n%s\r\n' "${utf8_tracks[@]}" >"$album/$japan.m3u"
play "$album/$japan.m3u"
expect_lines "mpv played the UTF-8 playlist" "$(played_mp3s)" "${utf8_tracks[@]/#/$album/}"
play_in_mpg123 "$album/$japan.m3u" "$album/$(printf '\xef\xbb\xbf')#EXTM3U"
expect_lines "mpg123 played the UTF-8 playlist" "$(cat "$log")" "${utf8_tracks[@]/#/$album/}"

echo "players open playlists: 1 passed, 0 failed"
