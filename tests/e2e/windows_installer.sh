#!/usr/bin/env bash
# The Windows packages as a user meets them, under Wine in a prefix of their own (made anew):
#   windows_installer.sh PREFIX DORVANE_MSI OLDER_MSI [DORVANE_ZIP]
# The tables that matter are read with msitools; then the older package is installed with
# msiexec and upgraded by the newer one, the installed dorvane.exe and dorvane-cli.exe are
# driven end to end (end_to_end.sh), the command line's exit codes, refused save and Ctrl+C
# are checked, and msiexec /x must leave no file, shortcut or registry key behind.
set -euo pipefail

prefix=$(realpath -m "$1")
msi=$(realpath "$2")
older_msi=$(realpath "$3")
zip=${4:+$(realpath "$4")}
here=$(dirname "$(realpath "$0")")
upgrade_code='{BEA9C88A-BD12-47FB-AF9F-68843603127C}'

work=$(mktemp -d /tmp/dorvane-msi-XXXXXX)
cli_pid=""
cleanup() {
  if [ -n "$cli_pid" ]; then kill "$cli_pid" 2>/dev/null || true; fi
  rm -f "$prefix/dosdevices/m:"
  wineserver -k 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# property MSI NAME: a row of the Property table.
property() { table "$1" Property | awk -F '\t' -v name="$2" '$1 == name { print $2; found = 1 } END { exit !found }'; }
# table MSI NAME: a table as text. Checks read it as a here-string: a grep -q that stops
# early in a pipe would fail the writer, and so the pipe, under pipefail.
table() {
  local text
  text=$(msiinfo export "$1" "$2") || fail "no $2 table in $1"
  printf '%s\n' "${text//$'\r'/}"
}
version_of() { property "$1" ProductVersion; }
version=$(version_of "$msi")
older_version=$(version_of "$older_msi")

# The tables: a per-user package (no ALLUSERS, "no elevation" in the summary's word count),
# the fixed UpgradeCode and the rows that find an older package and refuse a newer one, the
# Start menu shortcut with its icon, starting in the user's documents, and the folder under
# %LocalAppData%\Programs.
[ "$(property "$msi" UpgradeCode)" = "$upgrade_code" ] || fail "UpgradeCode $(property "$msi" UpgradeCode)"
[ "$(property "$older_msi" UpgradeCode)" = "$upgrade_code" ] || fail "the older package has another UpgradeCode"
[ "$(property "$msi" ProductName)" = Dorvane ] || fail "ProductName"
[ "$(property "$msi" Manufacturer)" = quendrix ] || fail "Manufacturer"
[ "$(property "$msi" ARPPRODUCTICON)" = dorvane.ico ] || fail "no icon for Add or Remove Programs"
grep -q 'MIT licence' <<<"$(property "$msi" ARPCOMMENTS)" || fail "no licence in the package's comments"
! property "$msi" ALLUSERS >/dev/null || fail "ALLUSERS is set: not a per-user package"
[ "$version" = "$(sed -n 's/^project(Dorvane VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")" ] ||
  fail "ProductVersion $version is not the version in project()"
# msidump writes binary columns (the icon) into the folder it runs in.
(cd "$work" && msidump --tables --directory "$work" "$msi" >/dev/null)
word_count=$(tr -d '\r' <"$work/_SummaryInformation.idt" | awk -F '\t' '$1 == 15 { print $2 }')
[ $((word_count & 8)) -eq 8 ] || fail "the package asks for elevation (word count $word_count)"
grep -qP "^\Q$upgrade_code\E\t\t\Q$version\E\t\t1\t\tWIX_UPGRADE_DETECTED$" <<<"$(table "$msi" Upgrade)" ||
  fail "no Upgrade row for older versions: $(table "$msi" Upgrade)"
grep -qP "^\Q$upgrade_code\E\t\Q$version\E\t\t\t2\t\tWIX_DOWNGRADE_DETECTED$" <<<"$(table "$msi" Upgrade)" ||
  fail "no Upgrade row for newer versions"
shortcut_row='^DorvaneShortcut\tProgramMenuFolder\tDorvane\t\w+\t\[INSTALLDIR\]dorvane\.exe\t.*\tdorvane\.ico\t.*\tPersonalFolder\t'
grep -qP "$shortcut_row" <<<"$(table "$msi" Shortcut)" ||
  fail "no Start menu shortcut: $(table "$msi" Shortcut)"
grep -qP '^INSTALLDIR\tUserProgramsFolder\tDorvane$' <<<"$(table "$msi" Directory)" || fail "INSTALLDIR"
grep -qP '^UserProgramsFolder\tLocalAppDataFolder\tPrograms$' <<<"$(table "$msi" Directory)" || fail "Programs"

# One prefix for every step, made anew so that nothing from an earlier run is found.
rm -rf "$prefix" "$prefix.log"
mkdir -p "$(dirname "$prefix")"
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wineboot --init >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; fail "no Wine prefix"; }
wineserver -w

# Wine names the user's folder after the login name it finds; the other one is Public.
user_folder=$(find "$prefix/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)
[ -n "$user_folder" ] || fail "no user folder in the prefix"
program_folder="$user_folder/AppData/Local/Programs/Dorvane"
shortcut="$user_folder/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Dorvane.lnk"
installed_files="dorvane.exe dorvane-cli.exe LICENSE.txt README.txt"

msiexec() {
  local status=0
  wine msiexec "$@" >>"$work/msiexec.log" 2>&1 || status=$?
  wineserver -w
  [ "$status" -eq 0 ] || fail "msiexec $* ended with $status: $(cat "$work/msiexec.log")"
}
# The registry as Wine keeps it, once the server has written it out.
registry() { cat "$prefix/system.reg" "$prefix/user.reg"; }
# The versions the uninstall entries named Dorvane show, one line each.
entries() {
  registry | awk '/^\[/ { inside = ($0 ~ /CurrentVersion\\\\Uninstall\\\\/); name = ""; version = "" }
                  inside && /^"DisplayName"="Dorvane"/ { name = 1 }
                  inside && /^"DisplayVersion"=/ { version = $0 }
                  inside && name && version { sub(/^"DisplayVersion"="/, "", version); sub(/"$/, "", version); print version; name = ""; version = "" }'
}
expect_installed() {
  local file
  for file in $installed_files; do [ -f "$program_folder/$file" ] || fail "$1: no $file in $program_folder"; done
  [ -f "$shortcut" ] || fail "$1: no Start menu shortcut"
  [ "$(entries)" = "$2" ] || fail "$1: uninstall entries '$(entries | tr '\n' ' ')', not one for $2"
}

msiexec /i "$older_msi" /qn
expect_installed "the older package" "$older_version"
msiexec /i "$msi" /qn
expect_installed "after the upgrade" "$version"
cmp -s "$program_folder/dorvane.exe" "$here/../../build/win32/app/dorvane.exe" 2>/dev/null ||
  [ ! -f "$here/../../build/win32/app/dorvane.exe" ] || fail "the upgrade left the older dorvane.exe"
echo "installed $older_version, upgraded to $version"
# The zip holds the very programs the installer put in place, with the licence and the README.
if [ -n "$zip" ]; then
  [ "$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')" = "LICENSE.txt README.txt dorvane-cli.exe dorvane.exe " ] ||
    fail "the zip holds: $(unzip -Z1 "$zip" | tr '\n' ' ')"
  for file in $installed_files; do
    cmp -s <(unzip -p "$zip" "$file") "$program_folder/$file" || fail "$file in the zip is not the installed one"
  done
fi

# The installed programs, as a user starts them: the window end to end, the command line on
# a copy of the same tree, byte for byte the same playlists.
"$here/end_to_end.sh" --group-separator "\\" --wine "$prefix" --cli "$program_folder/dorvane-cli.exe" \
  "$program_folder/dorvane.exe" || fail "the installed programs end to end"
unset DISPLAY

cli="$program_folder/dorvane-cli.exe"
library="$work/library"
# Few for the run log; Wide, long enough a walk that Ctrl+C comes while it runs.
mkdir -p "$library/Wide" "$library/Few" "$library/Pop/Locked"
mkdir "$library/Wide/f"{0001..1500} "$library/Few/f"{1..3}
for folder in "$library/Wide/"* "$library/Few/"*; do : >"$folder/t.mp3"; done
touch "$library/Pop/Locked/l1.mp3"
printf 'old\r\n' >"$library/Pop/Locked/Locked.m3u"
chmod a-w "$library/Pop/Locked/Locked.m3u"
ln -sfn "$library" "$prefix/dosdevices/m:"

# run_cli EXPECTED_STATUS ARG...: the command line with its output in files, as a script gets it.
run_cli() {
  local expected=$1 status=0; shift
  wine "$cli" "$@" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq "$expected" ] || fail "dorvane-cli $* ended with $status, not $expected: $(cat "$work/err")"
}
# Wine's own complaints about devices it cannot read go to the same standard error.
program_errors() { grep -v '^wine: ' "$work/err" || true; }

run_cli 0 --help
head -1 "$work/out" | grep -q '^usage: dorvane-cli list-one|list-all' || fail "no usage on standard output"
# Windows sorts in the user's locale; the POSIX variables mean nothing to it.
! grep -qE 'LC_ALL|LC_COLLATE|LANG|SIGINT|FUSE' "$work/out" || fail "--help speaks of Linux: $(grep -E 'LC_|LANG|SIG|FUSE' "$work/out")"
run_cli 0 --version
[ "$(head -1 "$work/out")" = "dorvane-cli (Dorvane) $(sed -n 's/^project(Dorvane VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")" ] ||
  fail "--version printed $(od -c "$work/out" | head -2)"
grep -q "^License MIT" "$work/out" || fail "--version names no licence"
run_cli 2 --frobnicate 'M:\Wide'
[ "$(program_errors | tail -1)" = "Try 'dorvane-cli --help'." ] || fail "no hint after a bad option: $(cat "$work/err")"
run_cli 1 list-one 'M:\Missing'
program_errors | grep -q '^dorvane-cli: ' || fail "no message for a missing folder"
run_cli 1 list-one 'M:\Pop'
[ "$(program_errors)" = 'dorvane-cli: Cannot create file M:\Pop\Locked\Locked.m3u.' ] ||
  fail "the refused save said: $(cat "$work/err")"
[ "$(cat "$library/Pop/Locked/Locked.m3u")" = $'old\r' ] || fail "the refused playlist changed"
# Redirected, the run log is the bytes themselves with no CR added: one line per log line.
run_cli 0 list-one --dry-run 'M:\Few'
grep -qxF 'M:\Few\f1\f1.m3u' "$work/out" || fail "the run log: $(head -3 "$work/out" | od -c | head -3)"
! grep -q $'\r' "$work/out" || fail "CR in the redirected run log"
[ ! -e "$library/Few/f1/f1.m3u" ] || fail "--dry-run wrote a playlist"
! grep -q $'\x1b' "$work/err" || fail "progress drawn into a file"

# On a console (Wine makes one on a terminal) the same lines arrive through WriteConsoleW.
script -qfec "wine '$cli' list-one --dry-run 'M:\\Few'" "$work/console" >/dev/null 2>&1 ||
  fail "list-one on a console: $(tail -3 "$work/console")"
grep -qaF 'M:\Few\f3\f3.m3u' "$work/console" || fail "no run log on the console: $(tail -3 "$work/console")"

# Ctrl+C in the middle of a walk: Wine turns SIGINT into CTRL_C_EVENT for the program's
# control handler, which removes the save in progress, says where the walk stopped and ends
# the program with 130.
wine "$cli" list-one 'M:\Wide' >"$work/out" 2>"$work/err" &
cli_pid=$!
for _ in $(seq 1 300); do
  [ "$(find "$library/Wide" -name '*.m3u' | wc -l)" -ge 20 ] && break
  sleep 0.1
done
kill -INT "$cli_pid"
status=0
wait "$cli_pid" || status=$?
cli_pid=""
[ "$status" -eq 130 ] || fail "exit code $status after Ctrl+C: $(cat "$work/err")"
written=$(find "$library/Wide" -name '*.m3u' | wc -l)
[ "$written" -lt 1500 ] || fail "the walk ended before Ctrl+C came"
program_errors | grep -qx 'dorvane-cli: stopped by signal 2 in M:\\Wide\\f[0-9]*' ||
  fail "no stop line: $(cat "$work/err")"
[ -z "$(find "$library" -name '.dorvane-save-*')" ] || fail "Ctrl+C left a save behind: $(find "$library" -name '.dorvane-save-*')"
while IFS= read -r playlist; do
  [ "$(cat "$playlist")" = $'t.mp3\r' ] || fail "$playlist was cut short"
done < <(find "$library/Wide" -name 'f*.m3u')
echo "command line: exit codes, refused save, Ctrl+C after $written playlists"

# Uninstalling takes everything away: files, folder, shortcut, uninstall entry, registry key.
msiexec /x "$msi" /qn
[ ! -e "$program_folder" ] || fail "left behind: $(find "$program_folder")"
[ ! -e "$shortcut" ] || fail "the Start menu shortcut is still there"
[ -z "$(entries)" ] || fail "the uninstall entry is still there"
! grep -qi '^\[Software\\\\Dorvane' <<<"$(registry)" || fail "the registry key Software\\Dorvane is still there"
echo "windows installer: 1 passed, 0 failed"
