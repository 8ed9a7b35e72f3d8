#!/bin/bash
# dorvane-cli.exe --watch under Wine (ReadDirectoryChangesW): the first run, then a track and a
# whole artist made from the Linux side, each followed by a round that writes their playlists,
# no round for the program's own playlists, and a re-run on the settled folder changes nothing.
# Usage: windows_watch.sh PREFIX DORVANE-CLI.EXE
set -eu
prefix=$1
program=$2
here=$(cd "$(dirname "$0")" && pwd)
run="$here/../../cmake/wine-run.sh"
work=$(mktemp -d)
watch_pid=
cleanup() {
    if [ -n "$watch_pid" ]; then kill "$watch_pid" 2>/dev/null || true; wait "$watch_pid" 2>/dev/null || true; fi
    # Wine's server and services outlive the program by seconds unless ended.
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- output"; cat "$work/output"; echo "--- errors"; grep -v '^wine: ' "$work/errors" || true; exit 1; }
wait_for() {  # wait_for SECONDS TEST...
    local limit=$(($1 * 10))
    shift
    for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
    return 1
}
rounds() { grep -c '^== ' "$work/output" || true; }

mkdir -p "$work/Music/Artist/Album"
: >"$work/Music/Artist/Album/01 One.mp3"
folder="Z:${work//\//\\}\\Music"
sh "$run" "$prefix" "$program" list-all --watch --settle 0.5 "$folder" >"$work/output" 2>"$work/errors" &
watch_pid=$!
album="$work/Music/Artist/Album/Album.m3u"
wait_for 60 test -s "$album" || fail "the first run wrote no playlist"
wait_for 10 grep -q 'dorvane-cli: watching' "$work/errors" || fail "the watch did not start"
sleep 2
[ "$(rounds)" -eq 0 ] || fail "a round followed the first run's own playlists"

: >"$work/Music/Artist/Album/02 Two.mp3"
holds_both() { [ "$(cat "$album")" = "$(printf '01 One.mp3\r\n02 Two.mp3\r')" ]; }
wait_for 20 holds_both || fail "the new track is not in the playlist"
mkdir -p "$work/staging/Album B"
: >"$work/staging/Album B/b.mp3"
mv "$work/staging" "$work/Music/Second"
wait_for 20 test -s "$work/Music/Second/Album B/Album B.m3u" || fail "the new artist's album got no playlist"
wait_for 20 test -s "$work/Music/Second/Second.m3u" || fail "the new artist got no group playlist"
sleep 2
settled=$(rounds)
sleep 2
[ "$(rounds)" -eq "$settled" ] || fail "rounds went on after the library settled"

# The same command once more on the settled folder: nothing to write.
before=$(cd "$work/Music" && find . -type f -exec md5sum {} + | sort)
sh "$run" "$prefix" "$program" list-all "$folder" >/dev/null 2>&1 || fail "the re-run failed"
after=$(cd "$work/Music" && find . -type f -exec md5sum {} + | sort)
[ "$before" = "$after" ] || fail "a re-run on the settled folder changed files"
echo "PASS: the watch under Wine kept the playlists in step ($settled rounds)"
