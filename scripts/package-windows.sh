#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the Windows programs and packs them, into build/package/:
#   dorvane-VERSION.msi                a per-user installer, made with wixl
#   dorvane-VERSION-windows-x64.zip   the same programs, LICENSE.txt and README.txt, no installer
# VERSION comes from project() in CMakeLists.txt. --version V packs the same programs under
# another version (the tests install a lower one and upgrade from it); --output DIR writes
# the archives elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(Dorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
output=build/package
while [ $# -gt 0 ]; do
  case "$1" in
    --version) version=$2; shift 2 ;;
    --output) output=$2; shift 2 ;;
    *) echo "package-windows.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
output=$(realpath -m "$output")
[ -n "$version" ] || { echo "package-windows.sh: no version in CMakeLists.txt" >&2; exit 1; }

bash scripts/install-deps.sh --windows
cmake --preset windows >/dev/null
cmake --build --preset windows --target dorvane dorvane-cli -j3 >/dev/null

mkdir -p "$output"
stage=$(mktemp -d "$output/stage-XXXXXX")
trap 'rm -rf "$stage"' EXIT
cp build/win32/app/dorvane.exe build/win32/app/dorvane-cli.exe "$stage/"
# Notepad and every Windows reader of these two want CR LF.
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
sed -e "s/@VERSION@/$version/" -e 's/$/\r/' packaging/windows/README.txt >"$stage/README.txt"

msi="$output/dorvane-$version.msi"
zip="$output/dorvane-$version-windows-x64.zip"
rm -f "$msi" "$zip"
cp app/win32/dorvane.ico "$stage/"
# wixl takes the sources' names relative to the folder it runs in.
(cd "$stage" && wixl -a x64 -D Version="$version" -D ProgramFolder=. -D IconFile=dorvane.ico \
  -o "$msi" "$OLDPWD/packaging/windows/dorvane.wxs")
# One date for every file, so that the same programs pack into the same bytes.
touch -d "@$(git log -1 --format=%ct 2>/dev/null || echo 0)" "$stage"/*
(cd "$stage" && zip -q -X -9 "$zip" dorvane.exe dorvane-cli.exe LICENSE.txt README.txt)
echo "$msi"
echo "$zip"
