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
for tool in /usr/sbin/sshd sshfs fusermount ssh-keygen; do
    command -v "$tool" >/dev/null || { echo "missing $tool: bash scripts/install-deps.sh --bench" >&2; exit 2; }
done

work=$(mktemp -d)
sshd_pid=
cleanup() {
    fusermount -u "$work/mount" 2>/dev/null || true
    if [ -n "$sshd_pid" ]; then kill "$sshd_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/export" "$work/mount"
ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/client_key"
cp "$work/client_key.pub" "$work/authorized_keys"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/sshd_config" <<CONFIG
ListenAddress 127.0.0.1
Port $port
HostKey $work/host_key
PidFile $work/sshd.pid
AuthorizedKeysFile $work/authorized_keys
StrictModes no
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
Subsystem sftp internal-sftp
CONFIG
# Run as root, sshd wants its privilege separation folder; Debian makes it at boot.
[ "$(id -u)" -ne 0 ] || mkdir -p /run/sshd
/usr/sbin/sshd -D -e -f "$work/sshd_config" 2>"$work/sshd.log" &
sshd_pid=$!

"$bench" --make-library "$work/export/Library" --scale "$scale"
for _ in $(seq 50); do
    sshfs -p "$port" -o "IdentityFile=$work/client_key,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null" \
        "$(id -un)@127.0.0.1:$work/export" "$work/mount" 2>/dev/null && break
    sleep 0.1
done
mountpoint -q "$work/mount" || { echo "sshfs could not mount; sshd said:" >&2; cat "$work/sshd.log" >&2; exit 1; }
echo "sshfs $(sshfs --version 2>&1 | head -1 | awk '{print $NF}') from 127.0.0.1:$port"
"$bench" --library-at "$work/mount" --scale "$scale" --rounds "$rounds"
