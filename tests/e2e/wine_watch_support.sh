# shellcheck shell=bash disable=SC2154
# What the tests of dorvane-cli.exe --watch under Wine share: the watcher started in the
# background with its output and errors in files, waiting for a condition, for its rounds and
# for its output to fall quiet, and the clean-up. Sourced; the caller sets prefix, program and
# work (an empty temporary folder) first.

run="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../../cmake/wine-run.sh"
watch_pid=

stop_watcher() {
    if [ -n "$watch_pid" ]; then kill "$watch_pid" 2>/dev/null || true; wait "$watch_pid" 2>/dev/null || true; fi
    watch_pid=
}
cleanup() {
    stop_watcher
    # Wine's server and services outlive the program by seconds unless ended.
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Wine's own complaints about devices it cannot read share the program's standard error.
program_errors() { grep -v '^wine: ' "$work/errors" || true; }
fail() {
    echo "FAIL: $*" >&2
    echo "--- output"; cat "$work/output" 2>/dev/null
    echo "--- errors"; program_errors
    exit 1
}

wait_for() {  # wait_for SECONDS TEST...
    local limit=$(($1 * 10))
    shift
    for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
    return 1
}

# start_watcher ARG...: dorvane-cli.exe ARG... in the background; returns once the watch has
# begun and the first run's log is out.
start_watcher() {
    sh "$run" "$prefix" "$program" "$@" >"$work/output" 2>"$work/errors" &
    watch_pid=$!
    wait_for 60 grep -q 'dorvane-cli: watching' "$work/errors" || fail "the watch did not start"
    wait_for 60 grep -q '^ --> ' "$work/output" || fail "the first run wrote no log"
    quiet_for 10 || fail "the first run did not end"
}

# The round headers ("== WHEN FOLDER", one per part a round redoes) so far.
parts() { grep -c '^== ' "$work/output" || true; }
parts_above() { [ "$(parts)" -gt "$1" ]; }

# quiet_for TENTHS: true once the output has not grown for that many tenths of a second,
# false when it still grows after 30 s.
quiet_for() {
    local previous=-1 size quiet=0
    for _ in $(seq 300); do
        size=$(stat -c %s "$work/output")
        if [ "$size" = "$previous" ]; then quiet=$((quiet + 1)); else quiet=0; previous=$size; fi
        [ "$quiet" -ge "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# Files left by a save that did not finish.
left_saves() { find "$1" -name '.dorvane-save-*'; }
