#!/usr/bin/env bash
# The window as a screen reader sees it: the real program in a session of its own (Xvfb, a
# session bus and at-spi2-core's accessibility bus), read through pyatspi.
#   screen_reader_view.sh DORVANE_BINARY
set -euo pipefail
here=$(dirname "$(realpath "$0")")
# shellcheck source=tests/support/accessibility-session.sh
. "$here/../support/accessibility-session.sh"
start_accessibility_session a11y
# Debian's Python, which python3-pyatspi is built for, whatever python3 comes first on PATH.
/usr/bin/python3 "$here/screen_reader_view.py" "$(realpath "$1")" "$work/drive"
