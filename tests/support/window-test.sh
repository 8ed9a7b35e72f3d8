# shellcheck shell=bash
# For scripts that drive the program's window as a person would, on an X display of their own
# and, for the Windows program, under Wine with openbox managing the windows; source this file.
# begin_window_test NAME        makes $work (/tmp/dorvane-NAME-XXXXXX); on exit the program
#                               ($app_pid), Wine, openbox and the display end, the drives mapped
#                               go from the prefix and $work is removed
# start_wine PREFIX             Wine in PREFIX (made on first use) and openbox, on the display
# stop_wine                     ends both and keeps the display
# map_wine_drive LETTER FOLDER  drive LETTER: of the prefix is FOLDER
# fail MESSAGE                  says so with a picture of the screen and the program's log, exits 1
# file_is PATH BYTES            the file holds exactly these bytes (printf escapes allowed)
# expect_file PATH BYTES        fails unless it does
# caption_is TEXT, is_active ID the caption of $window; whether window ID has the keyboard
# windows_named CAPTION         the visible windows with exactly this caption, the widest first,
#                               so the main window comes before the Windows program's invisible
#                               application window beside it

# shellcheck source=tests/support/x-display.sh
. "$(dirname "${BASH_SOURCE[0]}")/x-display.sh"

app_pid=""
window_test_drives=()

begin_window_test() {
  work=$(mktemp -d "/tmp/dorvane-$1-XXXXXX")
  trap end_window_test EXIT
}

end_window_test() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  stop_display
  local drive
  for drive in "${window_test_drives[@]}"; do rm -f "$drive"; done
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}

start_wine() {
  use_wine_prefix "$1" || fail "no Wine prefix"
  start_window_manager || fail "no window manager"
}

stop_wine() {
  wineserver -k 2>/dev/null || true
  if [ -n "$display_wm_pid" ]; then
    kill "$display_wm_pid" 2>/dev/null || true
    wait "$display_wm_pid" 2>/dev/null || true
  fi
  display_wm_pid=""
}

map_wine_drive() {
  local link
  link="$display_wine_prefix/dosdevices/$(echo "$1" | tr '[:upper:]' '[:lower:]'):"
  ln -sfn "$2" "$link"
  window_test_drives+=("$link")
}

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ] && import -window root "$work.png" 2>/dev/null; then echo "the screen: $work.png" >&2; fi
  [ -s "$work/program.log" ] && sed 's/^/program: /' "$work/program.log" >&2
  exit 1
}

file_is() { [ -f "$1" ] && cmp -s "$1" <(printf '%b' "$2"); }
expect_file() { file_is "$1" "$2" || fail "$1 holds $(od -c "$1" 2>/dev/null | head -8)"; }
# shellcheck disable=SC2154  # $window is the sourcing script's main window
caption_is() { [ "$(xdotool getwindowname "$window")" = "$1" ]; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

windows_named() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    echo "$(xdotool getwindowgeometry "$id" | awk '/Geometry/ { split($2, size, "x"); print size[1] }') $id"
  done | sort -rn | awk '{ print $2 }' | grep .
}
