#!/usr/bin/env bash
# Start-up benchmark: process start until the window is mapped, under Xvfb, for the program
# and for a bare Qt window with as many widgets, each started once untimed (the disk's cache,
# fontconfig's) and then in turn; prints medians, their ratio and peak resident memory. The program is the build tree's, or the one a package installs
# when a .deb is given (extracted into a scratch root: the same files at another prefix).
# Usage: bench/startup/run.sh [build dir] [runs] [package.deb]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-21}
deb=${3:-}
program="$build/notapromissoria"
bare="$build/bench/startup/bench_bare_window"

source "$(dirname "$0")/../../tests/e2e/xsession.sh"
tmp=$(mktemp -d)
trap 'x_cleanup; rm -rf "$tmp"' EXIT
if [ -n "$deb" ]; then
  dpkg-deb -x "$deb" "$tmp/root"
  program="$tmp/root/usr/bin/notapromissoria"
  echo "program from $(basename "$deb")"
fi
start_x "$tmp/x"
# The program's settings and register of the benchmark's own, empty at the start.
export XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config"

measure() { # program title -> "ms kib"
  local start end pattern
  pattern=$(title_pattern "$2")
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$tmp/rss" "$1" &
  local pid=$!
  local limit=$(($(date +%s) + 20))
  until xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null && [ "$(date +%s)" -lt "$limit" ] || { echo "$1 did not show its window" >&2; exit 1; }
  done
  end=$(date +%s%N)
  sleep 0.2 # let the first paint settle into the peak
  pkill -TERM -P "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$(( (end - start) / 1000 )) $(tail -n 1 "$tmp/rss")"
}

: >"$tmp/app"; : >"$tmp/bare"
measure "$program" "Emissão Nota Promissória" >/dev/null
measure "$bare" "Bare window" >/dev/null
for ((i = 0; i < runs; i++)); do
  measure "$program" "Emissão Nota Promissória" >>"$tmp/app"
  measure "$bare" "Bare window" >>"$tmp/bare"
done

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
app_us=$(cut -d' ' -f1 "$tmp/app" | median); bare_us=$(cut -d' ' -f1 "$tmp/bare" | median)
app_kib=$(cut -d' ' -f2 "$tmp/app" | median); bare_kib=$(cut -d' ' -f2 "$tmp/bare" | median)
awk -v a="$app_us" -v b="$bare_us" -v am="$app_kib" -v bm="$bare_kib" -v n="$runs" 'BEGIN {
  printf "start-up until shown (median of %d): program %.1f ms, bare window %.1f ms, ratio %.2f\n", n, a/1000, b/1000, a/b
  printf "peak memory (median): program %.1f MiB, bare window %.1f MiB, ratio %.2f\n", am/1024, bm/1024, am/bm }'
