# Sourced by the end-to-end tests, after `work` is set: the program under test in $app, killed
# with $app_signal (TERM unless set) if it still runs when the test ends, the X session
# stopped then too; fail, wait_idle, key, start_entry and close_program. The work folder is
# emptied. The tools here speak UTF-8; only the program gets the Brazilian desktop's settings.
# shellcheck shell=bash

source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

app=
app_signal=${app_signal:-TERM}
program_cleanup() {
  # A program that has already ended must not stop the clean-up (set -e).
  if [ -n "$app" ]; then kill -"$app_signal" "$app" 2>/dev/null || true; fi
  x_cleanup
}
trap program_cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# wait_idle: until the program has done what it was given (the keys and clicks the X server
# holds for it read and handled, a page drawn): every thread of $app asleep at five looks in
# a row, 20 ms apart; at most 10 s, for a program that keeps busy.
wait_idle() {
  local quiet=0 i
  [ -n "$app" ] || return 0
  for ((i = 0; i < 500 && quiet < 5; i++)); do
    sleep 0.02
    if app_running; then quiet=0; else quiet=$((quiet + 1)); fi
  done
  [ "$quiet" -ge 5 ] || echo "note: the program was still busy after 10 s" >&2
  return 0
}
# True when a thread of $app runs or waits on the disk (read without a process per look).
app_running() {
  local stat line
  for stat in /proc/"$app"/task/*/stat; do
    read -r line <"$stat" 2>/dev/null || continue
    line=${line##*) }
    [[ ${line:0:1} == [RD] ]] && return 0
  done
  return 1
}
key() { xdotool key --clearmodifiers "$@"; wait_idle; }

rm -rf "$work" && mkdir -p "$work"
export LANG=C.UTF-8
unset LC_ALL LC_NUMERIC LC_TIME LANGUAGE

# start_entry LOG [NAME=VALUE...]: the program under the Brazilian desktop's settings (and the
# variables given), its output in LOG; sets app, and entry to its entry window, activated.
start_entry() {
  local log=$1
  shift
  env LOCPATH="$NP_LOCPATH" LANG=pt_BR.UTF-8 "$@" "$program" >"$log" 2>&1 &
  app=$!
  entry=$(wait_window "Emissão Nota Promissória")
  xdotool windowactivate --sync "$entry"
  wait_idle
}

# close_program WINDOW WHAT: Alt+F4 on the window; the program must end by itself, with status
# 0 (WHAT names it in the failure).
close_program() {
  local i
  xdotool windowactivate --sync "$1"
  key alt+F4
  for ((i = 0; i < 100; i++)); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$app" 2>/dev/null && fail "$2 did not end on Alt+F4"
  wait "$app" || fail "$2 ended with status $?"
  app=
}
