#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes src/app/startup.order: the program's own functions that run from start until its
# window is shown and the register is open, as callgrind sees them under Xvfb. The linker
# (lld) places them together at the head of the program's code, so that start-up maps a few
# pages of it rather than nearly all. Run again after large changes; a name that no longer
# exists is skipped.
# Usage: bench/startup/order.sh [build dir]
set -euo pipefail
build=$(realpath "${1:-build}")
out="$(dirname "$0")/../../src/app/startup.order"
source "$(dirname "$0")/../../tests/e2e/xsession.sh"
tmp=$(mktemp -d)
trap 'x_cleanup; rm -rf "$tmp"' EXIT
start_x "$tmp/x"
export XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config"
valgrind --tool=callgrind --demangle=no --callgrind-out-file="$tmp/profile" "$build/notapromissoria" 2>"$tmp/log" &
pid=$!
# Under callgrind the window and the register take a few seconds.
sleep 20
kill -TERM "$pid"
wait "$pid" || true
# Function names in the order callgrind first lists them, those of the program only.
python3 - "$tmp/profile" "$build/notapromissoria" >"$out" <<'PY'
import re, sys
names = {"ob": {}, "fn": {}}
seen, current = set(), None
for line in open(sys.argv[1]):
    m = re.match(r"^c?(ob|fn)=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
    if not m:
        continue
    kind, key, name = m.groups()
    if name:
        names[kind][key] = name
    name = names[kind].get(key)
    if line.startswith("ob="):
        current = name
    elif line.startswith("fn=") and current == sys.argv[2] and name not in seen:
        seen.add(name)
        print(name)
PY
echo "$(wc -l <"$out") functions in $out"
