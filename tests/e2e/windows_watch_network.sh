#!/bin/bash
# dorvane-cli.exe --watch under Wine on a drive the system reports as a network drive
# (DRIVE_REMOTE: Wine's drive N: made a "network" drive in its registry), where another
# machine's changes send no notice: it says at start that it runs the whole command every
# --poll minutes, and does so while nothing changes. The same library on a local drive says
# nothing of the kind and stays idle.
# Usage: windows_watch_network.sh PREFIX DORVANE-CLI.EXE
set -eu
prefix=$1
program=$2
work=$(mktemp -d)
# shellcheck source=tests/e2e/wine_watch_support.sh
. "$(dirname "$0")/wine_watch_support.sh"

mkdir -p "$work/Music/Artist/Album" "$work/Music/Kept/Album"
printf x >"$work/Music/Artist/Album/01 One.mp3"
printf x >"$work/Music/Kept/Album/01 One.mp3"

# The drive and its kind are read when the Wine server starts.
sh "$run" "$prefix" reg add 'HKLM\Software\Wine\Drives' /v n: /d network /f >/dev/null 2>&1 ||
    fail "Wine's registry took no drive kind"
ln -sfn "$work" "$prefix/dosdevices/n:"
WINEPREFIX=$prefix wineserver -w

# 0.03 minutes: a whole round every 1.8 s, far longer than one takes here.
start_watcher list-all --watch --settle 0.3 --poll 0.03 'N:\Music'
program_errors | grep -qxF 'dorvane-cli: N:\Music is on a network drive, where changes made elsewhere may send no notice; the whole command runs again every 1.8 s.' ||
    fail "no word at start of the rounds on a clock"
wait_for 10 parts_above 1 || fail "no whole rounds while nothing changed"
[ "$(grep '^== ' "$work/output" | grep -cv ' N:\\Music$')" -eq 0 ] || fail "a polling round was not the whole command"
# A round on the clock walks the folder as it is now, not as the last round left it: an artist
# gone meanwhile (which brings no round of its own) is not looked for.
# Between two rounds: right after one ended.
before=$(parts)
wait_for 10 parts_above "$before" || fail "the rounds on a clock stopped"
quiet_for 3 || fail "a round on the clock did not end"
mv "$work/Music/Artist" "$work/Moved away"
before=$(parts)
wait_for 10 parts_above $((before + 1)) || fail "the rounds on a clock stopped"
[ "$(program_errors | grep -cv 'is on a network drive\|watching')" -eq 0 ] || fail "a round on the clock failed"
stop_watcher

start_watcher list-all --watch --settle 0.3 --poll 0.03 "Z:${work//\//\\}\\Music"
! program_errors | grep -q 'network' || fail "a local drive was taken for a network one"
sleep 2.5
[ "$(parts)" -eq 0 ] || fail "rounds on a clock on a local drive"
echo "PASS: a network drive is walked on a clock and says so; a local one waits for notices"
