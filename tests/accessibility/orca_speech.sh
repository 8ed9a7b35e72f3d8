#!/usr/bin/env bash
# What Orca says of the real program: Orca and the program in a session of their own (Xvfb, a
# session bus and at-spi2-core's accessibility bus); orca_speech.py reads Orca's log.
#   orca_speech.sh DORVANE_BINARY
set -euo pipefail
here=$(dirname "$(realpath "$0")")
# shellcheck source=tests/support/accessibility-session.sh
. "$here/../support/accessibility-session.sh"
start_accessibility_session orca
# Debian's Python, which Orca and python3-pyatspi are built for, whatever python3 comes first.
/usr/bin/python3 "$here/orca_speech.py" "$(realpath "$1")" "$work/session"
