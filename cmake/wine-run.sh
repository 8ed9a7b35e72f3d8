#!/bin/sh
# Runs a Windows program under Wine in a throwaway prefix: wine-run.sh PREFIX PROGRAM [ARG...].
# The prefix is made on first use, without a display, Mono or Gecko, and Wine says nothing.
set -eu
prefix=$1
shift

unset DISPLAY WAYLAND_DISPLAY
# No Mono or Gecko prompts, and no menu entries or file types written into the home folder.
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEARCH=win64

if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  # Two tests starting at once must not both make the prefix.
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      wineboot --init >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; exit 1; }
      wineserver --wait
    fi
  ) 9>"$prefix.lock"
fi

exec wine "$@"
