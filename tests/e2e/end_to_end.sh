#!/usr/bin/env bash
# Drives the real dorvane program on its own Xvfb as a person would: keyboard and mouse through
# the X server, captions read from the window system, playlists compared byte for byte, a
# close request at the end and a start that fails. One scenario for both programs:
#   end_to_end.sh [--group-separator SEP] DORVANE_BINARY SEND_CLOSE_REQUEST_BINARY
#   end_to_end.sh [--group-separator SEP] --wine PREFIX [--cli DORVANE_CLI_EXE] DORVANE_EXE
# The Linux program gets its drives from DORVANE_DRIVES and runs without a window manager;
# the Windows program runs under Wine in PREFIX, its drive letters mapped in the prefix, with
# openbox managing the windows (without one, Wine's windows get no focus).
set -euo pipefail

separator=\\
wine_prefix=""
windows_cli=""
while [ $# -gt 0 ]; do
  case "$1" in
    --group-separator) separator=$2; shift 2 ;;
    --wine) wine_prefix=$(realpath -m "$2"); shift 2 ;;
    --cli) windows_cli=$(realpath "$2"); shift 2 ;;
    *) break ;;
  esac
done
dorvane=$(realpath "$1")
send_close_request=${2:-}

# shellcheck source=tests/support/window-test.sh
. "$(dirname "$(realpath "$0")")/../support/window-test.sh"
begin_window_test e2e

expect_caption() { caption_is "$1" || fail "$2: caption $(xdotool getwindowname "$window")"; }
# A group line for a subfolder, with the separator this build writes: Rock\Rock.m3u.
group_line() { printf '%s%s%s.m3u\\r\\n' "$1" "${separator//\\/\\\\}" "$1"; }

# A window with this caption that is none of the windows given.
new_window_named() {
  local name=$1 id; shift
  for id in $(windows_named "$name"); do
    case " $* " in *" $id "*) ;; *) echo "$id"; return 0 ;; esac
  done
  return 1
}
is_gone() { ! xdotool getwindowname "$1" >/dev/null 2>&1 || ! windows_named "$2" | grep -qx "$1"; }

start_display "$work" || fail "no X display"
if [ -n "$wine_prefix" ]; then start_wine "$wine_prefix"; fi

# start_program FOLDER DRIVE...: the program starts in FOLDER with drives given as LETTER=FOLDER.
start_program() {
  local folder=$1; shift
  if [ -n "$wine_prefix" ]; then
    local drive
    for drive in "$@"; do map_wine_drive "${drive%%=*}" "${drive#*=}"; done
    (cd "$folder" && exec wine "$dorvane") >"$work/program.log" 2>&1 &
  else
    local table
    table=$(IFS=';'; echo "$*")
    (cd "$folder" && DORVANE_DRIVES="$table" exec "$dorvane") >"$work/program.log" 2>&1 &
  fi
  app_pid=$!
}
# Gives a window the keyboard: openbox does it for a new window, Xvfb alone never does.
give_focus() {
  if [ -n "$wine_prefix" ]; then
    wmctrl -i -a "$1"
    wait_for 10 is_active "$1" || fail "window $1 did not get the focus"
  else
    xdotool windowfocus --sync "$1" || fail "window $1 did not get the focus"
  fi
}
# The close box, as the window manager sends it (or as a window manager would, on Xvfb alone).
close_window() {
  if [ -n "$wine_prefix" ]; then wmctrl -i -c "$1"; else "$send_close_request" "$1"; fi
}
# Waits for the program to end and leaves its exit code in status.
wait_for_program_end() {
  wait_for 30 bash -c "! kill -0 $app_pid" || fail "the program did not end"
  status=0
  wait "$app_pid" || status=$?
  app_pid=""
}
# An error box of the program appears, shows the title, and goes with Return.
dismiss_box() {
  local name=$1 box; shift
  wait_for 20 new_window_named "$name" "$@" || fail "no box captioned $name appeared"
  box=$(new_window_named "$name" "$@")
  give_focus "$box"
  xdotool key Return
  wait_for 20 is_gone "$box" "$name" || fail "the box $name did not go with Return"
}

m="$work/m"
n="$work/n"
music="$m/Music"
pop="$n/Pop"
mkdir -p "$music/Jazz" "$music/Rock/A" "$music/Rock/B" "$pop/Hits" "$pop/Locked" "$pop/Zed" "$n/Wide"
touch "$music/a.mp3" "$music/b.mp3" "$music/cover.jpg" "$music/Jazz/j.mp3" "$music/Rock/r1.mp3" \
      "$music/Rock/A/a1.mp3" "$music/Rock/B/b2.mp3" "$music/Rock/B/b1.mp3" \
      "$pop/Hits/h1.mp3" "$pop/Locked/l1.mp3" "$pop/Zed/z1.mp3"
# A playlist that cannot be replaced: the List One walk over Pop stops there with an error box.
printf 'old\r\n' >"$pop/Locked/Locked.m3u"
chmod a-w "$pop/Locked/Locked.m3u"
# Enough folders for a walk that is still running when the close request comes.
many=60
for i in $(seq -w 1 "$many"); do mkdir "$n/Wide/f$i" && touch "$n/Wide/f$i/t.mp3"; done

# The command line gets the same library, untouched, to do the same steps without a window.
cli="$work/cli"
mkdir "$cli" && cp -a "$m" "$n" "$cli/"

start_program "$music" "M=$m" "N=$n"
wait_for 30 windows_named 'Dorvane by quendrix' || fail "no window appeared"
window=$(windows_named 'Dorvane by quendrix' | head -1)
started_windows=$(windows_named 'Dorvane by quendrix' | tr '\n' ' ')
give_focus "$window"
expect_caption "Dorvane by quendrix" "at start"

# Alt+G ticks "Generate Files", Alt+O runs List One on the start folder M:\Music.
xdotool key --clearmodifiers alt+g
xdotool key --clearmodifiers alt+o
wait_for 20 file_is "$music/Music.m3u" "$(group_line Jazz)$(group_line Rock)" || fail "List One wrote no group playlist"
expect_caption 'M:\Music\ - Dorvane by quendrix' "after List One"
expect_file "$music/Jazz/Jazz.m3u" 'j.mp3\r\n'
expect_file "$music/Rock/Rock.m3u" 'r1.mp3\r\n'
[ ! -e "$music/Rock/A/A.m3u" ] || fail "List One went two levels down"

# Alt+A runs List All: Jazz and Rock are walked, Rock's albums get playlists and Rock a group.
xdotool key --clearmodifiers alt+a
wait_for 20 caption_is 'M:\Music\Rock\ - Dorvane by quendrix' || fail "List All did not reach Rock"
wait_for 20 file_is "$music/Rock/Rock.m3u" "$(group_line A)$(group_line B)" || fail "List All wrote no group for Rock"
expect_file "$music/Rock/A/A.m3u" 'a1.mp3\r\n'
expect_file "$music/Rock/B/B.m3u" 'b1.mp3\r\nb2.mp3\r\n'
expect_file "$music/Jazz/Jazz.m3u" 'j.mp3\r\n'

# The tree now shows M:\, Music, Rock (current), A, B; a double-click on B opens it.
rm "$music/Rock/B/B.m3u"
xdotool mousemove --window "$window" 60 78 click --repeat 2 --delay 60 1
xdotool key --clearmodifiers alt+o
wait_for 20 file_is "$music/Rock/B/B.m3u" 'b1.mp3\r\nb2.mp3\r\n' || fail "List One after the double-click wrote nothing in B"
expect_caption 'M:\Music\Rock\B\ - Dorvane by quendrix' "after opening B"

# The tree has the focus. Two Tabs reach the drive box, whose Down arrow switches to N: at
# once; two Shift+Tabs back in the tree, Down and Return open N:\Pop.
xdotool key Tab Tab Down shift+Tab shift+Tab Down Return
xdotool key --clearmodifiers alt+o
wait_for 20 caption_is 'N:\Pop\ - Dorvane by quendrix' || fail "no List One on N:\\Pop after the drive switch"
# Locked's playlist cannot be replaced: the error box ends the walk there, Hits stays written.
dismiss_box 'Dorvane by quendrix' "$started_windows"
expect_file "$pop/Hits/Hits.m3u" 'h1.mp3\r\n'
expect_file "$pop/Locked/Locked.m3u" 'old\r\n'
if [ -e "$pop/Zed/Zed.m3u" ] || [ -e "$pop/Pop.m3u" ]; then fail "the walk went on after the error"; fi
expect_caption 'N:\Pop\ - Dorvane by quendrix' "after the error box"

# The program goes on: with the playlist writable again, a click on "List One" completes.
chmod u+w "$pop/Locked/Locked.m3u"
give_focus "$window"
xdotool mousemove --window "$window" 258 17 click 1
wait_for 20 file_is "$pop/Pop.m3u" "$(group_line Hits)$(group_line Locked)$(group_line Zed)" || fail "List One after the error wrote no group"
expect_file "$pop/Locked/Locked.m3u" 'l1.mp3\r\n'
expect_file "$pop/Zed/Zed.m3u" 'z1.mp3\r\n'

# A click on the tree's first row only selects N:\ and gives the tree the focus back from the
# button; Return opens it, End and Return its last subfolder Wide. Closing while List One walks
# Wide lets the walk finish and write every playlist; then the program ends with 0.
xdotool mousemove --window "$window" 60 14 click 1
xdotool key Return End Return
xdotool key --clearmodifiers alt+o
wait_for 20 caption_is 'N:\Wide\ - Dorvane by quendrix' || fail "no List One on N:\\Wide"
close_window "$window" || fail "could not send the close request"
wait_for_program_end
[ "$status" -eq 0 ] || fail "exit code $status after closing"
for i in $(seq -w 1 "$many"); do expect_file "$n/Wide/f$i/f$i.m3u" 't.mp3\r\n'; done
expect_file "$n/Wide/Wide.m3u" "$(for i in $(seq -w 1 "$many"); do group_line "f$i"; done)"

# The command line, with no display at all, writes byte for byte what the window wrote. The
# Windows one gets the copy on the same drive letters and its folders in Windows form.
if [ -z "$wine_prefix" ] || [ -n "$windows_cli" ]; then
  if [ -n "$wine_prefix" ]; then
    map_wine_drive M "$cli/m"
    map_wine_drive N "$cli/n"
    cli_run() { (cd "$work" && env -u DISPLAY wine "$windows_cli" "$@") >>"$work/cli.log" 2>&1; }
    music_folder='M:\Music'
    refused="dorvane-cli: Cannot create file N:\\Pop\\Locked\\Locked.m3u."
  else
    cli_run() { (cd "$work" && env -u DISPLAY DORVANE_DRIVES="M=$cli/m;N=$cli/n" "$dorvane" "$@") >>"$work/cli.log" 2>&1; }
    music_folder=$cli/m/Music
    refused="dorvane: Cannot create file N:\\Pop\\Locked\\Locked.m3u. ($cli/n/Pop/Locked/Locked.m3u: a read-only file)"
  fi
  cli_run list-one 'M:\Music' || fail "list-one on M:\Music: $(cat "$work/cli.log")"
  cli_run list-all "$music_folder" || fail "list-all on $music_folder: $(cat "$work/cli.log")"
  rm "$cli/m/Music/Rock/B/B.m3u"
  cli_run list-one 'M:\Music\Rock\B' || fail "list-one on B"
  status=0
  cli_run list-one 'N:\Pop' || status=$?
  [ "$status" -eq 1 ] || fail "exit code $status for the playlist that cannot be replaced"
  grep -qxF "$refused" "$work/cli.log" || fail "no error text: $(cat "$work/cli.log")"
  chmod u+w "$cli/n/Pop/Locked/Locked.m3u"
  { cli_run list-one 'N:\Pop' && cli_run list-one 'N:\Wide'; } || fail "list-one after the error"
  diff -r "$m" "$cli/m" >&2 || fail "the command line wrote other files than the window on M:"
  diff -r "$n" "$cli/n" >&2 || fail "the command line wrote other files than the window on N:"
fi

# A start whose first reading fails: "Application Error", and exit code 1 once it is dismissed.
if [ -n "$wine_prefix" ]; then
  # The start folder is gone before the program's first reading of it.
  mkdir "$m/Gone"
  (cd "$m/Gone" && rmdir "$m/Gone" && exec wine "$dorvane") >"$work/program.log" 2>&1 &
  app_pid=$!
else
  # The only drive's folder is missing.
  start_program "$work" "M=$work/missing"
fi
dismiss_box 'Application Error'
wait_for_program_end
[ "$status" -eq 1 ] || fail "exit code $status after a failed start"
echo "end-to-end: 1 passed, 0 failed"
