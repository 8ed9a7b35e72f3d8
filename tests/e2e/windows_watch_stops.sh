#!/bin/bash
# dorvane-cli.exe --watch under Wine stopped as a console user stops it, idle and in the
# middle of a round: Ctrl+C (Wine hands SIGINT to the program's console handler as
# CTRL_C_EVENT) ends it with 130 and the line saying where it stopped, leaves no temporary of
# a save behind, and every playlist is whole: the old one, or none where the round had not
# come to it yet.
# Usage: windows_watch_stops.sh PREFIX DORVANE-CLI.EXE
set -eu
prefix=$1
program=$2
work=$(mktemp -d)
# shellcheck source=tests/e2e/wine_watch_support.sh
. "$(dirname "$0")/wine_watch_support.sh"

albums=600
library="$work/Music"
folder="Z:${library//\//\\}"
mkdir -p "$library/Big"
for album in $(seq "$albums"); do mkdir "$library/Big/Album $album"; printf x >"$library/Big/Album $album/t.mp3"; done
written() { find "$library/Big" -mindepth 2 -name 'Album *.m3u' | wc -l; }
some_written() { [ "$(written)" -gt 0 ]; }

# name: the row; mid_round: whether the stop comes while a round writes every album's playlist.
for row in "Ctrl+C idle:0" "Ctrl+C mid-round:1"; do
    name=${row%:*}
    mid_round=${row#*:}
    start_watcher list-all --watch --settle 0 "$folder"
    [ "$(written)" -eq "$albums" ] || fail "$name: the first run wrote $(written) of $albums playlists"
    if [ "$mid_round" -eq 1 ]; then
        find "$library/Big" -mindepth 2 -name 'Album *.m3u' -delete
        wait_for 20 parts_above 0 || fail "$name: no round came"
        wait_for 20 some_written || true
    fi
    kill -INT "$watch_pid"
    status=0
    wait "$watch_pid" || status=$?
    watch_pid=
    [ "$status" -eq 130 ] || fail "$name: exit status $status, not 130"
    if [ "$mid_round" -eq 1 ]; then
        count=$(written)
        [ "$count" -lt "$albums" ] || fail "$name: the stop came after the round"
        program_errors | grep -qx "dorvane-cli: stopped by signal 2 in ${folder//\\/\\\\}\\\\Big\\\\Album [0-9]*" ||
            fail "$name: the stop line does not name the album reached"
        while IFS= read -r playlist; do
            [ "$(cat "$playlist")" = $'t.mp3\r' ] || fail "$name: $playlist was cut short"
        done < <(find "$library/Big" -mindepth 2 -name 'Album *.m3u')
        echo "$name: stopped after $count of $albums playlists"
        # The next watch starts whole again.
        rm -f "$library/Big/Big.m3u"
    else
        program_errors | grep -qx 'dorvane-cli: stopped by signal 2' || fail "$name: no stop line"
    fi
    [ -z "$(left_saves "$library")" ] || fail "$name: left behind: $(left_saves "$library")"
done
echo "PASS: Ctrl+C ends the watch cleanly, idle and mid-round"
