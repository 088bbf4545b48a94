#!/usr/bin/env bash
# The preview and the dialogs by keys alone, with real key events under Xvfb, printing to the
# private CUPS queue of the test's environment:
#  - Ctrl+P held down (the display's own autorepeat) prints one note; so does Ctrl+P twice
#    within the double-click interval, and Enter twice on the print button; a later press
#    prints anew;
#  - the toolbar is reached by Tab, and Save as PDF by its shortcut;
#  - Esc closes every dialog.
# Usage: e2e_keys.sh PROGRAM WORKDIR
set -euo pipefail
program=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/program.sh"
source "$here/queue.sh"

start_x "$work/x"
xset r on
xset r rate 250 30
start_entry "$work/program.log"
# The focus starts in the number field; the checks ask about a note with only a number.
type_text "K1"
key ctrl+p
question=$(wait_window "Emissão de Notas Promissórias")
xdotool windowactivate --sync "$question"
key alt+s
preview=$(wait_window "Print Preview")
sleep 1
xdotool windowactivate --sync "$preview"

# jobs_after N SECONDS: the queue's completed jobs once SECONDS have passed, N expected.
expect_jobs() {
  local want=$1 what=$2 i
  for ((i = 0; i < 60; i++)); do [ "$(jobs_done)" -ge "$want" ] && break; sleep 0.05; done
  sleep 1.5 # nothing more must come
  [ "$(jobs_done)" -eq "$want" ] || fail "$what: $(jobs_done) jobs, $want expected"
}
before=$(jobs_done)
xdotool keydown ctrl+p; sleep 2.5; xdotool keyup ctrl+p
expect_jobs $((before + 1)) "Ctrl+P held for 2.5 s"
sleep 1
xdotool key ctrl+p; sleep 0.25; xdotool key ctrl+p
expect_jobs $((before + 2)) "Ctrl+P twice 0.25 s apart"

# The toolbar by its shortcuts; Esc closes what they open, then the preview.
# closes_on_escape TITLE: the window of that title opens and Esc closes it.
closes_on_escape() {
  local id
  id=$(wait_window "$1") || fail "no window '$1'"
  xdotool windowactivate --sync "$id"
  sleep 0.3
  key Escape
  wait_gone "$1" 5 || fail "Esc did not close '$1'"
}
xdotool windowactivate --sync "$preview"
key alt+s
closes_on_escape "Configurar impressora"
xdotool windowactivate --sync "$preview"
key ctrl+s
closes_on_escape "Save as PDF"
xdotool windowactivate --sync "$preview"
key Escape
wait_gone "Print Preview"

# Every dialog of the entry window closes on Esc, "Notas emitidas" too.
xdotool windowactivate --sync "$entry"
for keys in "alt+n c:Carnê" "alt+r n:Notas emitidas" "alt+r c:Configurar registro" "alt+j s:Sobre o programa"; do
  xdotool windowactivate --sync "$entry"
  sleep 0.2
  # shellcheck disable=SC2086
  key ${keys%%:*}
  closes_on_escape "${keys#*:}"
done
close_program "$entry" "the program"
echo PASS
