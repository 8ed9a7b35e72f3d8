#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the menu icons under packaging/icons/ from the program's own icon, app/resources/dorvane.xpm,
# or with --check compares the checked-in icons with a fresh conversion. Only whole multiples of
# the 32-pixel drawing are made, so every pixel stays square and sharp.
set -euo pipefail
cd "$(dirname "$0")/.."

app_id=io.github.quendrix.dorvane
source_icon=app/resources/dorvane.xpm
sizes=(32 64 128)

convert_icon() {  # convert_icon SIZE OUTPUT
  convert "$source_icon" -filter point -resize "$1x$1" -strip png32:"$2"
}

if [ "${1:-}" = "--check" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  for size in "${sizes[@]}"; do
    icon="packaging/icons/hicolor/${size}x${size}/apps/$app_id.png"
    convert_icon "$size" "$work/$size.png"
    if ! compare -metric AE "$icon" "$work/$size.png" null: 2>/dev/null; then
      echo "make-icons.sh: $icon differs from $source_icon; run bash packaging/make-icons.sh" >&2
      exit 1
    fi
  done
  exit 0
fi

for size in "${sizes[@]}"; do
  folder="packaging/icons/hicolor/${size}x${size}/apps"
  mkdir -p "$folder"
  convert_icon "$size" "$folder/$app_id.png"
done
