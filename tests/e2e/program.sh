# Sourced by the end-to-end tests, after `work` is set: the program under test in $app, killed
# with $app_signal (TERM unless set) if it still runs when the test ends, the X session
# stopped then too; fail, key, start_entry and close_program. The work folder is emptied. The
# tools here speak UTF-8; only the program gets the Brazilian desktop's settings.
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
key() { xdotool key --clearmodifiers "$@"; sleep 0.1; }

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
  sleep 0.3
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
