#!/usr/bin/env bash
# The window as a screen reader sees it: the real program on its own Xvfb and its own session
# bus, whose accessibility bus at-spi2-core starts, read through pyatspi.
#   screen_reader_view.sh DORVANE_BINARY
set -euo pipefail
dorvane=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
# shellcheck source=tests/support/x-display.sh
. "$here/../support/x-display.sh"
work=$(mktemp -d /tmp/dorvane-a11y-XXXXXX)
cleanup() {
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT

start_display "$work"
mkdir "$work/drive"
# Debian's Python, which python3-pyatspi is built for, whatever python3 comes first on PATH.
dbus-run-session -- /usr/bin/python3 "$here/screen_reader_view.py" "$dorvane" "$work/drive"
