#!/usr/bin/env bash
# The Windows program under Wine, driven through the X server over real host folders whose
# names lie outside the ANSI code page, once in a Western locale (fr_FR.UTF-8: code page 1252)
# and once in an East Asian one (ja_JP.UTF-8: 932), each locale made here with localedef.
# List One and List All walk every folder; a playlist holds the code page's bytes where every
# line fits and UTF-8 behind its byte-order mark and "#EXTM3U" where one does not; the caption
# names the real folder.
# Usage: wine_names.sh PREFIX DORVANE_EXE
set -euo pipefail

wine_prefix=$(realpath -m "$1")
dorvane=$(realpath "$2")

# shellcheck source=tests/support/window-test.sh
. "$(dirname "$(realpath "$0")")/../support/window-test.sh"
begin_window_test names

main_window() { windows_named 'Dorvane by quendrix' | head -1; }

# The locales, made where only this test looks for them.
export LOCPATH="$work/locales"
mkdir "$LOCPATH"
for locale in fr_FR ja_JP; do
  localedef -i "$locale" -f UTF-8 "$LOCPATH/$locale.UTF-8" || fail "localedef could not make $locale.UTF-8"
done

start_display "$work" || fail "no X display"

mark='\xef\xbb\xbf#EXTM3U\r\n'
bjork='Bj\xc3\xb6rk.mp3'
omega='\xce\xa9mega.mp3'
song='\xe6\x97\xa5\xe6\x9c\xac\xe3\x81\xae\xe6\xad\x8c.mp3'
japan='\xe6\x97\xa5\xe6\x9c\xac'

# walk LOCALE: List One, then List All, on M:\Artist in that locale; the playlists are left in $m.
walk() {
  export LANG="$1" LC_ALL="$1"
  # The code page is the locale's from the Wine server's start.
  WINEPREFIX="$wine_prefix" wineserver -k 2>/dev/null || true
  start_wine "$wine_prefix"
  m="$work/$1"
  local artist="$m/Artist" name
  mkdir -p "$artist/Album" "$artist/Latin" "$artist/$(printf '%b' "$japan")"
  for name in "$bjork" "$song" "$omega" plain.mp3; do touch "$artist/Album/$(printf '%b' "$name")"; done
  for name in "$bjork" plain.mp3; do touch "$artist/Latin/$(printf '%b' "$name")"; done
  for name in x.mp3 "$omega" "$song"; do touch "$artist/$(printf '%b' "$japan")/$(printf '%b' "$name")"; done

  map_wine_drive M "$m"
  (cd "$artist" && exec wine "$dorvane") >"$work/program.log" 2>&1 &
  app_pid=$!
  wait_for 30 main_window || fail "no window appeared in $1"
  window=$(main_window)
  wmctrl -i -a "$window"
  wait_for 10 is_active "$window" || fail "the window did not get the focus"

  xdotool key --clearmodifiers alt+g
  xdotool key --clearmodifiers alt+o
  wait_for 30 test -f "$artist/Artist.m3u" || fail "List One wrote no group playlist in $1"
  rm "$artist"/*/*.m3u
  xdotool key --clearmodifiers alt+a
  wait_for 30 test -f "$artist/$(printf '%b' "$japan")/$(printf '%b' "$japan").m3u" || fail "List All stopped in $1"
  wait_for 10 test -f "$artist/Latin/Latin.m3u" || fail "List All wrote no playlist in Latin in $1"
  # List All ends in the last folder it walked.
  wait_for 10 caption_is "$(printf 'M:\\Artist\\%b\\ - Dorvane by quendrix' "$japan")" ||
    fail "List All did not name the folder $(printf '%b' "$japan") in $1: $(xdotool getwindowname "$window")"
  wmctrl -i -c "$window"
  wait_for 30 bash -c "! kill -0 $app_pid" || fail "the program did not end"
  app_pid=""
  stop_wine
}

walk fr_FR.UTF-8
a="$m/Artist"
j="$a/$(printf '%b' "$japan")"
# Code page 1252 holds the umlaut but neither the Greek nor the Japanese letters.
expect_file "$a/Album/Album.m3u" "$mark$bjork\r\nplain.mp3\r\n$omega\r\n$song\r\n"
expect_file "$a/Latin/Latin.m3u" 'Bj\xf6rk.mp3\r\nplain.mp3\r\n'
expect_file "$j/$(printf '%b' "$japan").m3u" "${mark}x.mp3\r\n$omega\r\n$song\r\n"
expect_file "$a/Artist.m3u" "${mark}Album\\\\Album.m3u\r\nLatin\\\\Latin.m3u\r\n$japan\\\\$japan.m3u\r\n"

walk ja_JP.UTF-8
a="$m/Artist"
j="$a/$(printf '%b' "$japan")"
# Code page 932 holds the Greek and the Japanese letters but not the umlaut.
expect_file "$a/Album/Album.m3u" "$mark$bjork\r\nplain.mp3\r\n$omega\r\n$song\r\n"
expect_file "$a/Latin/Latin.m3u" "$mark$bjork\r\nplain.mp3\r\n"
expect_file "$j/$(printf '%b' "$japan").m3u" 'x.mp3\r\n\x83\xb6mega.mp3\r\n\x93\xfa\x96\x7b\x82\xcc\x89\xcc.mp3\r\n'
expect_file "$a/Artist.m3u" 'Album\\Album.m3u\r\nLatin\\Latin.m3u\r\n\x93\xfa\x96\x7b\\\x93\xfa\x96\x7b.m3u\r\n'
echo "wine names: 2 locales passed"
