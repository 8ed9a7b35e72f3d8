#!/bin/bash
# dorvane-cli --watch on an sshfs mount: a change made on the server sends no notice here, so
# the watch says it polls and a whole round on its clock brings the playlists in step. An sshd
# of its own on 127.0.0.1 (tests/support/sshfs-mount.sh, as for the bench) exports the library.
# Usage: bash tests/cli/watch_over_sshfs.sh DORVANE-CLI; exit 77 where sshd, sshfs or FUSE are missing.
set -eu
program=$(realpath "$1")
# shellcheck source=tests/support/sshfs-mount.sh
. "$(dirname "$(realpath "$0")")/../support/sshfs-mount.sh"
if missing=$(sshfs_missing); then echo "SKIP: no $missing"; exit 77; fi

work=$(mktemp -d)
watch_pid=
cleanup() {
    if [ -n "$watch_pid" ]; then kill "$watch_pid" 2>/dev/null || true; wait "$watch_pid" 2>/dev/null || true; fi
    stop_sshfs
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- output"; cat "$work/output" 2>/dev/null; echo "--- errors"; cat "$work/errors" 2>/dev/null; exit 1; }

mkdir -p "$work/export/Music/Artist/Album"
: >"$work/export/Music/Artist/Album/01 One.mp3"
# No caching, so a listing over the mount shows the server's folder as it is now.
start_sshfs "$work" cache=no || { echo "SKIP: sshfs could not mount"; exit 77; }

# A whole round every 1.2 s (0.02 minutes).
DORVANE_DRIVES="M=$work/mount" "$program" list-all --watch --settle 0.2 --poll 0.02 'M:\Music' \
    >"$work/output" 2>"$work/errors" &
watch_pid=$!
playlist="$work/export/Music/Artist/Album/Album.m3u"
wait_for() {  # wait_for SECONDS TEST...: true once the test holds
    local limit=$(($1 * 10))
    shift
    for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
    return 1
}
wait_for 20 test -s "$playlist" || fail "the first run wrote no playlist"
wait_for 5 grep -q 'is on a network or FUSE file system.*runs again every 1.2 s' "$work/errors" ||
    fail "the watch did not say it polls"

# On the server, where no notice reaches the watch.
: >"$work/export/Music/Artist/Album/02 Two.mp3"
holds_both() { [ "$(cat "$playlist")" = "$(printf '01 One.mp3\r\n02 Two.mp3\r')" ]; }
wait_for 15 holds_both || fail "no whole round brought the server's new track into the playlist"

kill -TERM "$watch_pid"
status=0
wait "$watch_pid" || status=$?
watch_pid=
[ "$status" -eq 143 ] || fail "SIGTERM ended the watch with $status, not 143"
grep -q '^== ' "$work/output" || fail "no round's log line said when and where"
echo "PASS: the watch over sshfs polled and kept the playlist in step"
