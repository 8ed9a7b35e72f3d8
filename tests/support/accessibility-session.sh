# shellcheck shell=bash
# A desktop session of its own for tests that read the program as a screen reader does; source
# this file.
# start_accessibility_session NAME   makes $work (/tmp/dorvane-NAME-XXXXXX) and starts an Xvfb, a
#                                    session bus and at-spi2-core's accessibility bus, with DISPLAY,
#                                    DBUS_SESSION_BUS_ADDRESS and XDG_RUNTIME_DIR exported; on exit
#                                    all of it ends and $work goes

# shellcheck source=tests/support/x-display.sh
. "$(dirname "${BASH_SOURCE[0]}")/x-display.sh"

session_bus_pid=""
session_launcher_pid=""

start_accessibility_session() {
  work=$(mktemp -d "/tmp/dorvane-$1-XXXXXX")
  trap stop_accessibility_session EXIT
  start_display "$work" || return 1
  # The accessibility bus's socket lies in the runtime folder: the session's own, not the user's.
  XDG_RUNTIME_DIR="$work/runtime"
  export XDG_RUNTIME_DIR
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  dbus-daemon --session --nofork --nosyslog --print-address=3 3>"$work/session-bus" 2>"$work/session-bus.log" &
  session_bus_pid=$!
  wait_for 20 test -s "$work/session-bus" || { echo "the session bus did not start" >&2; return 1; }
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/session-bus")
  export DBUS_SESSION_BUS_ADDRESS
  /usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$work/accessibility-bus.log" &
  session_launcher_pid=$!
  wait_for 20 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress ||
    { echo "the accessibility bus did not start" >&2; return 1; }
}

# The launcher takes its bus daemon along; what the session bus started for its clients goes
# before the bus itself.
stop_accessibility_session() {
  local pid
  if [ -n "$session_launcher_pid" ]; then
    kill "$session_launcher_pid" 2>/dev/null || true
    wait "$session_launcher_pid" 2>/dev/null || true
  fi
  if [ -n "$session_bus_pid" ]; then
    for pid in $(ps -o pid= --ppid "$session_bus_pid"); do kill "$pid" 2>/dev/null || true; done
    kill "$session_bus_pid" 2>/dev/null || true
    wait "$session_bus_pid" 2>/dev/null || true
  fi
  session_launcher_pid=""
  session_bus_pid=""
  stop_display
  rm -rf "$work"
}
