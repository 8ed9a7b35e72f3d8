#!/usr/bin/env bash
# Runs a Windows test program under Wine on an X display of its own with openbox managing
# the windows: run-on-display.sh PREFIX PROGRAM [ARG...]. The program's exit code is returned.
set -euo pipefail
prefix=$1
shift

# shellcheck source=tests/support/x-display.sh
. "$(dirname "$(realpath "$0")")/../support/x-display.sh"
work=$(mktemp -d /tmp/dorvane-display-XXXXXX)
trap 'stop_display; rm -rf "$work"' EXIT

start_display "$work"
use_wine_prefix "$prefix"
start_window_manager
wine "$@"
