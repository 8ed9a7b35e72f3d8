# shellcheck shell=bash
# Shell functions for tests that drive windows on an X display of their own; source this file.
# start_display WORKDIR      an Xvfb of 1024 x 768 (or DORVANE_SCREEN_SIZE), DISPLAY exported
# use_wine_prefix PREFIX     Wine quiet and in PREFIX, made on first use
# start_window_manager       openbox: without one Wine's windows get no keyboard focus
# stop_display               ends what the three started

display_xvfb_pid=""
display_wm_pid=""
display_wine_prefix=""

# Polls until the command succeeds, for at most $1 seconds.
wait_for() {
  local seconds=$1; shift
  local tries=$((seconds * 10))
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

start_display() {
  Xvfb -displayfd 5 -screen 0 "${DORVANE_SCREEN_SIZE:-1024x768}x24" -nolisten tcp 5>"$1/display" 2>/dev/null &
  display_xvfb_pid=$!
  wait_for 20 test -s "$1/display" || { echo "Xvfb did not start" >&2; return 1; }
  DISPLAY=":$(head -1 "$1/display")"
  export DISPLAY
}

use_wine_prefix() {
  display_wine_prefix=$(realpath -m "$1")
  export WINEPREFIX="$display_wine_prefix" WINEDEBUG=-all WINEARCH=win64
  # No Mono or Gecko prompts, and no menu entries or file types written into the home folder.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  # A Wine server left from another display would keep its windows there.
  wineserver -w 2>/dev/null || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    DISPLAY="" wineboot --init >"$WINEPREFIX.log" 2>&1 || { cat "$WINEPREFIX.log" >&2; return 1; }
    wineserver -w
  fi
  # The prefix names Wine's own fonts ("MS Sans Serif" is sserife.fon) in its Fonts folder, but
  # Debian's Wine does not look for them where fonts-wine puts them.
  local font
  for font in /usr/share/wine/fonts/*; do
    [ -e "$font" ] && ln -sfn "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
  done
  return 0
}

start_window_manager() {
  openbox --sm-disable >/dev/null 2>&1 &
  display_wm_pid=$!
  wait_for 20 wmctrl -m || { echo "openbox did not start" >&2; return 1; }
}

stop_display() {
  [ -n "$display_wine_prefix" ] && { wineserver -k 2>/dev/null || true; }
  # Waited for, so that nothing of the display outlives the script.
  local pid
  for pid in "$display_wm_pid" "$display_xvfb_pid"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  display_wm_pid=""
  display_xvfb_pid=""
}
