#!/bin/bash
# List All over a network share: an sshd of its own on 127.0.0.1 (an unprivileged port, its own
# host key and configuration in a temporary folder) exports a library that sshfs mounts; the
# bench then times List All fresh and re-run over the mount beside floors on the same mount.
# Usage: bash bench/sshfs_walk.sh [--scale small|full] [--rounds N] [BUILD_FOLDER]
set -eu
scale=small
rounds=3
build=build/default
while [ $# -gt 0 ]; do
    case $1 in
    --scale) scale=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    *) build=$1; shift ;;
    esac
done
bench=$(realpath "$build/bench/dorvane_bench")
# shellcheck source=tests/support/sshfs-mount.sh
. "$(dirname "$(realpath "$0")")/../tests/support/sshfs-mount.sh"
if missing=$(sshfs_missing); then echo "missing $missing: bash scripts/install-deps.sh --bench" >&2; exit 2; fi

work=$(mktemp -d)
cleanup() {
    stop_sshfs
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/export"
"$bench" --make-library "$work/export/Library" --scale "$scale"
start_sshfs "$work"
echo "sshfs $(sshfs --version 2>&1 | head -1 | awk '{print $NF}') from 127.0.0.1:$sshfs_port"
"$bench" --library-at "$work/mount" --scale "$scale" --rounds "$rounds"
