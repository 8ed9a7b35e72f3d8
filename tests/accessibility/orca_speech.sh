#!/usr/bin/env bash
# What Orca says of the real program: Orca and the program on their own Xvfb and their own
# session bus, whose accessibility bus at-spi2-core starts; orca_speech.py reads Orca's log.
#   orca_speech.sh DORVANE_BINARY
set -euo pipefail
dorvane=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
# shellcheck source=tests/support/x-display.sh
. "$here/../support/x-display.sh"
work=$(mktemp -d /tmp/dorvane-orca-XXXXXX)
cleanup() {
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT

start_display "$work"
mkdir "$work/session"
# Debian's Python, which Orca and python3-pyatspi are built for, whatever python3 comes first.
dbus-run-session -- /usr/bin/python3 "$here/orca_speech.py" "$dorvane" "$work/session"
