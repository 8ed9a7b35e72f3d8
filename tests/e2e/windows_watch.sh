#!/bin/bash
# dorvane-cli.exe --watch under Wine (ReadDirectoryChangesW): the first run, then a track and a
# whole artist made from the Linux side, each followed by a round that writes their playlists,
# no round for the program's own playlists, and a re-run on the settled folder changes nothing.
# Usage: windows_watch.sh PREFIX DORVANE-CLI.EXE
set -eu
prefix=$1
program=$2
work=$(mktemp -d)
# shellcheck source=tests/e2e/wine_watch_support.sh
. "$(cd "$(dirname "$0")" && pwd)/wine_watch_support.sh"

mkdir -p "$work/Music/Artist/Album"
: >"$work/Music/Artist/Album/01 One.mp3"
folder="Z:${work//\//\\}\\Music"
sh "$run" "$prefix" "$program" list-all --watch --settle 0.5 "$folder" >"$work/output" 2>"$work/errors" &
watch_pid=$!  # not start_watcher: the first run's playlist is what this test waits for
album="$work/Music/Artist/Album/Album.m3u"
wait_for 60 test -s "$album" || fail "the first run wrote no playlist"
wait_for 10 grep -q 'dorvane-cli: watching' "$work/errors" || fail "the watch did not start"
sleep 2
[ "$(parts)" -eq 0 ] || fail "a round followed the first run's own playlists"

: >"$work/Music/Artist/Album/02 Two.mp3"
holds_both() { [ "$(cat "$album")" = "$(printf '01 One.mp3\r\n02 Two.mp3\r')" ]; }
wait_for 20 holds_both || fail "the new track is not in the playlist"
mkdir -p "$work/staging/Album B"
: >"$work/staging/Album B/b.mp3"
mv "$work/staging" "$work/Music/Second"
wait_for 20 test -s "$work/Music/Second/Album B/Album B.m3u" || fail "the new artist's album got no playlist"
wait_for 20 test -s "$work/Music/Second/Second.m3u" || fail "the new artist got no group playlist"
sleep 2
settled=$(parts)
sleep 2
[ "$(parts)" -eq "$settled" ] || fail "rounds went on after the library settled"

# The same command once more on the settled folder: nothing to write.
before=$(cd "$work/Music" && find . -type f -exec md5sum {} + | sort)
sh "$run" "$prefix" "$program" list-all "$folder" >/dev/null 2>&1 || fail "the re-run failed"
after=$(cd "$work/Music" && find . -type f -exec md5sum {} + | sort)
[ "$before" = "$after" ] || fail "a re-run on the settled folder changed files"
echo "PASS: the watch under Wine kept the playlists in step ($settled rounds)"
