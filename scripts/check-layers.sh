#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own, or a skin includes
# another skin: base <- platform <- playlist <- app/navigation <- app/form <- app/qt, app/win32, app/cli.
# A program's main.cpp stands above them all: Linux's program is the window or the command line.
# Nothing in app/ or playlist/, main.cpp included, reaches into platform/posix/ or platform/win32/:
# the system's insides are the platform layer's own (the bench, outside the layers, counts calls).
set -euo pipefail
cd "$(dirname "$0")/.."

layer_of() {
  case "$1" in
    base/*) echo 0 ;;
    platform/*) echo 1 ;;
    playlist/*) echo 2 ;;
    app/navigation/*) echo 3 ;;
    app/form/*) echo 4 ;;
    app/qt/* | app/win32/* | app/cli/*) echo 5 ;;
    *) echo "" ;;
  esac
}

skin_of() {
  case "$1" in
    app/qt/*) echo qt ;;
    app/win32/*) echo win32 ;;
    app/cli/*) echo cli ;;
    *) echo "" ;;
  esac
}

status=0
while IFS= read -r file; do
  own=$(layer_of "$file")
  [ -n "$own" ] || continue
  while IFS= read -r header; do
    case "$file:$header" in
      app/*:platform/posix/* | app/*:platform/win32/* | playlist/*:platform/posix/* | playlist/*:platform/win32/*)
        echo "$file includes $header, inside the platform layer" >&2
        status=1
        continue
        ;;
    esac
    [ "$(basename "$file")" != main.cpp ] || continue
    theirs=$(layer_of "$header")
    [ -n "$theirs" ] || continue
    if [ "$theirs" -gt "$own" ]; then
      echo "$file includes $header, a layer above it" >&2
      status=1
    elif [ "$theirs" -eq 5 ] && [ "$(skin_of "$header")" != "$(skin_of "$file")" ]; then
      echo "$file includes $header, another skin's" >&2
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files --cached --others --exclude-standard -- 'base/*' 'platform/*' 'playlist/*' 'app/*' | grep -E '\.(h|cpp)$')
[ "$status" -eq 0 ] && echo "No include points up a layer."
exit "$status"
