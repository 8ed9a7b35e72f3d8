# shellcheck shell=bash
# A network share on this machine: an sshd of its own on 127.0.0.1 (an unprivileged port, its own
# host key and configuration in the folder given) exports a folder that sshfs mounts; source
# this file.
# sshfs_missing               names the first thing a mount lacks (sshd, sshfs, FUSE); fails if none
# start_sshfs WORKDIR [OPT]   serves WORKDIR/export, mounted at WORKDIR/mount (sshfs -o OPT too);
#                             sshfs_port is the sshd's port
# stop_sshfs                  unmounts and ends the sshd: nothing of the two outlives the script

sshfs_sshd_pid=""
sshfs_mount=""
sshfs_port=""

sshfs_missing() {
  local tool
  for tool in /usr/sbin/sshd sshfs fusermount ssh-keygen; do
    command -v "$tool" >/dev/null || { echo "$tool"; return 0; }
  done
  [ -c /dev/fuse ] || { echo /dev/fuse; return 0; }
  return 1
}

start_sshfs() {
  local work=$1 options="IdentityFile=$1/client_key,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null${2:+,$2}"
  mkdir -p "$work/export" "$work/mount"
  ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
  ssh-keygen -q -t ed25519 -N '' -f "$work/client_key"
  cp "$work/client_key.pub" "$work/authorized_keys"
  sshfs_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  cat >"$work/sshd_config" <<CONFIG
ListenAddress 127.0.0.1
Port $sshfs_port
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
  sshfs_sshd_pid=$!
  sshfs_mount=$work/mount
  for _ in $(seq 50); do
    sshfs -p "$sshfs_port" -o "$options" "$(id -un)@127.0.0.1:$work/export" "$work/mount" 2>/dev/null && break
    sleep 0.1
  done
  mountpoint -q "$work/mount" || { echo "sshfs could not mount; sshd said:" >&2; cat "$work/sshd.log" >&2; return 1; }
}

# The mount first: sshfs then ends, and with it the sshd's session for it.
stop_sshfs() {
  if [ -n "$sshfs_mount" ] && mountpoint -q "$sshfs_mount"; then
    fusermount -u "$sshfs_mount" 2>/dev/null || fusermount -uz "$sshfs_mount" 2>/dev/null || true
  fi
  if [ -n "$sshfs_sshd_pid" ]; then
    kill "$sshfs_sshd_pid" 2>/dev/null || true
    wait "$sshfs_sshd_pid" 2>/dev/null || true
  fi
  sshfs_mount=""
  sshfs_sshd_pid=""
}
