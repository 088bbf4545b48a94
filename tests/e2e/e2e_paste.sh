#!/usr/bin/env bash
# Every kind of clipboard pasted into every field, by Ctrl+V, Shift+Insert and a middle click,
# through the display's real clipboard and primary selection (owned by CLIPBOARDOWNER): text of
# a million characters, HTML only, an image only, a format that is no text, and a clipboard its
# owner has left; into the entry window's fields and every Tab stop of its dialogs. The program
# lives through all of them; a cut paste is said in a box. Then a
# fresh note takes its address from pasted HTML and a middle click, and prints it.
# Usage: e2e_paste.sh PROGRAM WORKDIR CLIPBOARDOWNER
set -euo pipefail
program=$1 work=$2 owner_program=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/program.sh"
source "$here/queue.sh"

owner=
stop_owner() {
  if [ -n "$owner" ]; then kill "$owner" 2>/dev/null || true; wait "$owner" 2>/dev/null || true; fi
  owner=
}
trap 'stop_owner; program_cleanup' EXIT

# clipboard KIND...: the clipboard and the selection hold KIND (clipboardowner's arguments);
# "left" leaves them without an owner.
clipboard() {
  stop_owner
  if [ "$1" = left ]; then
    "$owner_program" text 20 --leave >/dev/null
    return
  fi
  rm -f "$work/owner.out"
  "$owner_program" "$@" >"$work/owner.out" 2>&1 &
  owner=$!
  local i
  for ((i = 0; i < 200; i++)); do grep -q ready "$work/owner.out" 2>/dev/null && return 0; sleep 0.05; done
  fail "the clipboard owner did not start ($*)"
}

boxes=0
# dismiss: closes the box a cut paste opens, if one opens.
dismiss() {
  local i box
  for ((i = 0; i < 6; i++)); do
    box=$(xdotool search --onlyvisible --name "$(title_pattern "Emissão de Notas Promissórias")" 2>/dev/null |
      head -n 1) || true
    if [ -n "$box" ]; then
      xdotool windowactivate --sync "$box"
      key Return
      wait_gone "Emissão de Notas Promissórias"
      boxes=$((boxes + 1))
      xdotool windowactivate --sync "$entry"
      return 0
    fi
    sleep 0.05
  done
}
alive() { kill -0 "$app" 2>/dev/null || { wait "$app" || fail "$1: the program ended with status $?"; fail "$1: the program ended"; }; }

menu_height=18
# at X Y: the pointer over X, Y of the entry window's client area.
at() { xdotool mousemove --window "$entry" "$1" "$(($2 + menu_height))"; sleep 0.1; }

start_x "$work/x"
start_entry "$work/program.log"
fields=("numero 292 30" "cidade 392 91" "estado 392 123" "vencimento 156 106" "emissor 304 181" "cnpj 304 213"
  "emitente 304 259" "cpf 304 291" "VALOR 304 356" "extenso 304 388" "endereco 264 466")
kinds=("text 1000000" "html" "image" "empty" "left")
for kind in "${kinds[@]}"; do
  # shellcheck disable=SC2086
  clipboard $kind
  for field in "${fields[@]}"; do
    read -r name x y <<<"$field"
    at "$x" "$y"; xdotool click 1; sleep 0.1
    key ctrl+a; key ctrl+v; dismiss; alive "Ctrl+V of $kind into $name"
    key ctrl+a; key shift+Insert; dismiss; alive "Shift+Insert of $kind into $name"
    at "$x" "$y"; xdotool click 2; sleep 0.2; dismiss; alive "a middle click of $kind into $name"
  done
done
# Every Tab stop of the entry window's dialogs: the carnê, "Notas emitidas", the register's
# settings.
for kind in "text 1000000" "html" "image" "left"; do
  # shellcheck disable=SC2086
  clipboard $kind
  for keys in "alt+n c:Carnê" "alt+r n:Notas emitidas" "alt+r c:Configurar registro"; do
    xdotool windowactivate --sync "$entry"
    # shellcheck disable=SC2086
    key ${keys%%:*}
    dialog=$(wait_window "${keys#*:}")
    xdotool windowactivate --sync "$dialog"
    sleep 0.2
    for ((stop = 0; stop < 8; stop++)); do
      key ctrl+v; key shift+Insert; key Tab
      alive "a paste of $kind into ${keys#*:}"
    done
    key Escape
    wait_gone "${keys#*:}" 5 || { key Escape; wait_gone "${keys#*:}"; }
  done
done
# The million characters were cut in every text field, and said.
[ "$boxes" -ge 20 ] || fail "only $boxes boxes told of a cut paste"
# A context menu's paste of a clipboard without an owner.
clipboard left
at 264 466; xdotool click 3; sleep 0.3; key Escape; alive "the address's context menu"
stop_owner
close_program "$entry" "the program after the pastes"

# A fresh note: its address pasted from HTML by Ctrl+V, then a line by a middle click.
start_entry "$work/program2.log"
due_year=$(($(date +%Y) + 1))
at 156 106; xdotool click 1; type_text "1503$due_year"
at 304 181; xdotool click 1; type_text "Comercial Araújo Ltda"
at 304 259; xdotool click 1; type_text "Maria da Silva"
at 292 30; xdotool click 1; type_text "4711"
at 304 356; xdotool click 1; type_text "100"
clipboard html
at 264 466; xdotool click 1; key ctrl+v; key Return
clipboard text 17
at 264 480; xdotool click 2; sleep 0.2
stop_owner
before=$(jobs_done)
at 440 30; xdotool click 1
preview=$(wait_window "Print Preview")
job=$(print_and_close "$preview" $((before + 1)))
text=$(tr -s ' \n' ' ' <<<"$(page_text "$job")")
for expected in "Rua das Flores" "Rua das Flores 12"; do
  grep -qF -- "$expected" <<<"$text" || { echo "$text"; fail "the printed address lacks '$expected'"; }
done
close_program "$entry" "the program after printing"
echo "PASS"
