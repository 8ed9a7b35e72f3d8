#!/bin/bash
# A run stopped at any step of a save leaves no ".dorvane-save-*" file and no half-written
# playlist: the command line is traced with strace, which sends SIGINT, SIGTERM or SIGHUP at each
# system call a save makes (also failing it with EIO), one call per run. A failed rename removes
# its temporary; what a SIGKILL leaves is cleared by a later run once it is ten minutes old.
# The window stops the same way on SIGTERM and SIGHUP.
# Usage: stopped_saves.sh PATH-TO-DORVANE [PATH-TO-DORVANE-CLI]
set -u
program=$(realpath "$1")
command -v strace >/dev/null || { echo "strace is not installed: skipped"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

make_library() {
    rm -rf "${work:?}/lib"
    mkdir -p "$work/lib/Artist/A" "$work/lib/Artist/B" "$work/lib/Other/C"
    touch "$work/lib/Artist/A/a1.mp3" "$work/lib/Artist/A/a2.mp3" "$work/lib/Artist/B/b.mp3" \
          "$work/lib/Other/C/c.mp3"
    # Old playlists to replace (through a temporary) beside new ones (made at their names).
    printf 'old\r\n' >"$work/lib/Artist/Artist.m3u"
    printf 'old\r\n' >"$work/lib/Artist/A/A.m3u"
}

# The playlists of a finished run, for comparison.
make_library
"$program" list-all "$work/lib" >/dev/null 2>&1 || fail "the run without signals failed"
mkdir -p "$work/finished"
(cd "$work/lib" && find . -name '*.m3u' -exec cp --parents {} "$work/finished" \;)

# Each playlist holds what it held before or what a finished run writes, never anything else.
check_library() {
    local label=$1
    local left
    left=$(find "$work/lib" -name '.dorvane-save-*')
    [ -z "$left" ] || fail "$label: left behind: $left"
    while IFS= read -r -d '' file; do
        local relative=${file#"$work/lib/"}
        if ! cmp -s "$file" "$work/finished/$relative" && [ "$(cat "$file")" != $'old\r' ]; then
            fail "$label: $relative holds neither the old nor the new text"
        fi
    done < <(find "$work/lib" -name '*.m3u' -print0)
}

traced="openat,pwrite64,fsync,fchown,fchmod,fsetxattr,renameat,renameat2,linkat,close"
make_library
strace -f -qq -o "$work/trace" -e trace="$traced" "$program" list-all "$work/lib" >/dev/null 2>&1
# The calls of the saves, by name and number among the calls of that name: files opened to be
# made, their writes, owner and rights, renames, and each close right after a write.
mapfile -t points < <(awk '
    { name = $2; sub(/\(.*/, "", name); count[name]++ }
    name == "openat" && /O_CREAT/ { print name ":" count[name] }
    name ~ /^(pwrite64|fsync|fchown|fchmod|fsetxattr|renameat|renameat2|linkat)$/ { print name ":" count[name] }
    name == "close" && wrote { print name ":" count[name] }
    { wrote = (name == "pwrite64") }' "$work/trace")
[ "${#points[@]}" -ge 8 ] || fail "found only ${#points[@]} save steps in the trace"

signals=(INT TERM HUP)
numbers=(2 15 1)
run=0
for point in "${points[@]}"; do
    call=${point%%:*}
    when=${point##*:}
    for how in "" "error=EIO:"; do
        index=$((run % 3))
        run=$((run + 1))
        make_library
        strace -f -qq -o /dev/null -e trace="$call" \
            -e inject="$call:${how}signal=SIG${signals[$index]}:when=$when" \
            "$program" list-all "$work/lib" >/dev/null 2>"$work/stderr"
        status=$?
        label="SIG${signals[$index]} at $call #$when${how:+ failing}"
        [ "$status" -eq $((128 + numbers[index])) ] || fail "$label: exit status $status"
        grep -q "^dorvane: stopped by signal ${numbers[$index]} in " "$work/stderr" ||
            fail "$label: no line saying where it stopped: $(cat "$work/stderr")"
        check_library "$label"
    done
done
echo "$run stopped runs over ${#points[@]} save steps"

# dorvane-cli stops the same way and says so under its own name.
if [ $# -ge 2 ]; then
    make_library
    strace -f -qq -o /dev/null -e trace=pwrite64 -e inject=pwrite64:signal=SIGTERM:when=1 \
        "$(realpath "$2")" list-all "$work/lib" >/dev/null 2>"$work/stderr"
    status=$?
    [ "$status" -eq 143 ] || fail "dorvane-cli, SIGTERM: exit status $status"
    grep -q "^dorvane-cli: stopped by signal 15 in " "$work/stderr" ||
        fail "dorvane-cli, SIGTERM: no line under its own name: $(cat "$work/stderr")"
    check_library "dorvane-cli, SIGTERM"
fi

# A rename that fails: the error is reported and its temporary removed.
make_library
strace -f -qq -o /dev/null -e trace=renameat,renameat2 -e inject=renameat,renameat2:error=EIO:when=1 \
    "$program" list-all "$work/lib" >/dev/null 2>&1
status=$?
[ "$status" -eq 1 ] || fail "failed rename: exit status $status"
check_library "failed rename"

# SIGKILL cannot be handled: its temporary stays until a later run finds it ten minutes old.
make_library
strace -f -qq -o /dev/null -e trace=pwrite64 -e inject=pwrite64:signal=SIGKILL:when=1 \
    "$program" list-all "$work/lib" >/dev/null 2>&1
killed=$(find "$work/lib" -name '.dorvane-save-*')
[ -n "$killed" ] || fail "SIGKILL left no temporary to clear (the first save made no temporary?)"
recent="$(dirname "$killed" | head -1)/.dorvane-save-00000000000000ff"
touch -d '5 minutes ago' "$recent"
for file in $killed; do touch -d '11 minutes ago' "$file"; done
# The killed save's folder must be written to again, so its playlist is changed first.
find "$work/lib" -name '*.m3u' -exec sh -c 'printf "changed\r\n" >"$1"' _ {} \;
"$program" list-all "$work/lib" >/dev/null 2>&1 || fail "the run after SIGKILL failed"
[ "$(find "$work/lib" -name '.dorvane-save-*')" = "$recent" ] ||
    fail "after the next run: $(find "$work/lib" -name '.dorvane-save-*' | tr '\n' ' ') (expected only $recent)"

# The window ends the same way when its session ends (SIGTERM, SIGHUP).
for signal in TERM HUP; do
    (cd "$work/lib" && exec env QT_QPA_PLATFORM=offscreen "$program" 2>"$work/window-stderr") &
    window=$!
    for _ in $(seq 100); do
        [ "$(readlink "/proc/$window/cwd" 2>/dev/null)" = "$work/lib" ] && grep -q dorvane "/proc/$window/comm" && break
        sleep 0.05
    done
    sleep 1
    kill -s "$signal" "$window"
    wait "$window"
    status=$?
    number=$([ "$signal" = TERM ] && echo 15 || echo 1)
    [ "$status" -eq $((128 + number)) ] || fail "window, SIG$signal: exit status $status"
    grep -q "^dorvane: stopped by signal $number in " "$work/window-stderr" ||
        fail "window, SIG$signal: no line saying where it stopped: $(cat "$work/window-stderr")"
done

[ "$failures" -eq 0 ] && echo "stopped saves: all passed"
[ "$failures" -eq 0 ]
