#!/usr/bin/env bash
# Start-up benchmark: process start until the window is mapped (bench_shown: the X server's
# own notification, no polling), under Xvfb, for the program and for a bare Qt window with as
# many widgets, each started once untimed (the disk's cache, fontconfig's) and then in turn;
# prints medians, their ratio and peak resident memory 0.2 s after the map. The program is the
# build tree's, or the one a package installs when a .deb is given (extracted into a scratch
# root: the same files at another prefix).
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

measure() { # program title -> "us kib": until its window is mapped (the X server's own
  # notification), and its peak once the first paint has settled
  "$build/bench/startup/bench_shown" "$2" 200 "$1" || { echo "$1 did not show its window" >&2; exit 1; }
}

: >"$tmp/app"; : >"$tmp/bare"
measure "$program" "Emissão Nota Promissória" >/dev/null
measure "$bare" "Bare window" >/dev/null
for ((i = 0; i < runs; i++)); do
  measure "$program" "Emissão Nota Promissória" >>"$tmp/app"
  measure "$bare" "Bare window" >>"$tmp/bare"
done

# Medians of each, and the ratio of each run to the bare window's run beside it: its median
# and its spread (the machine's noise).
paste -d' ' "$tmp/app" "$tmp/bare" | awk -v n="$runs" '
  function median(x,  i, j, t) {
    for (i = 1; i <= NR; i++) for (j = i + 1; j <= NR; j++) if (x[j] < x[i]) { t = x[i]; x[i] = x[j]; x[j] = t }
    return x[int((NR + 1) / 2)]
  }
  { at[NR] = $1; am[NR] = $2; bt[NR] = $3; bm[NR] = $4; rt[NR] = $1 / $3; rm[NR] = $2 / $4 }
  END {
    a = median(at); b = median(bt); r = median(rt)
    printf "start-up until shown (median of %d): program %.1f ms, bare window %.1f ms, ratio %.2f (runs %.2f to %.2f)\n",
      n, a / 1000, b / 1000, r, rt[1], rt[NR]
    a = median(am); b = median(bm); r = median(rm)
    printf "peak memory (median): program %.1f MiB, bare window %.1f MiB, ratio %.2f (runs %.2f to %.2f)\n",
      a / 1024, b / 1024, r, rm[1], rm[NR]
  }'
