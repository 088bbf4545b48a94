#!/usr/bin/env bash
# Ends the private scheduler that cups-start.sh started under DIR, by its pid.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
pidfile=$(realpath -m "$1")/cupsd.pid
[ -f "$pidfile" ] || exit 0
pid=$(cat "$pidfile")
# Running and not yet a zombie (its state is the third field of /proc/PID/stat).
alive() {
  local state
  read -r _ _ state _ <"/proc/$pid/stat" 2>/dev/null || return 1
  [ "$state" != Z ]
}
# Only a cupsd of this directory: the pid may have been reused since.
if alive && grep -q "$(realpath -m "$1")" "/proc/$pid/cmdline" 2>/dev/null; then
  kill "$pid"
  for _ in $(seq 100); do
    alive || break
    sleep 0.05
  done
  alive && kill -KILL "$pid"
fi
rm -f "$pidfile"
