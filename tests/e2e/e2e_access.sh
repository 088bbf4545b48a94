#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The entry window as a screen reader meets it: the real program under Xvfb on a private
# session bus with the accessibility bus (AT-SPI), Tab pressed from the first field round to
# it again; at every focus stop the control's name is its label's text, in the window's order.
# The window's accessibility tree reads as the window shows it.
# Then the preview: it opens with the page focused, and Tab reaches every toolbar button.
# Usage: e2e_access.sh PROGRAM WORKDIR
set -euo pipefail
if [ -z "${NP_OWN_BUS:-}" ]; then exec env NP_OWN_BUS=1 dbus-run-session -- "$0" "$@"; fi
program=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/program.sh"

start_x "$work/x"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The accessibility bus first, so that the program finds it as it starts.
"$here/atspi_focus.py" notapromissoria >/dev/null 2>&1 || true
start_entry "$work/program.log"
expected=("text	Nota Promissória:" "text	Cidade:" "text	Estado:" "text	Vencimento:" "text	Emissor:"
  "text	Cnpj:" "text	Emitente:" "text	Cpf / Cnpj:" "text	Valor:" "text	Extenso:" "text	Endereço:"
  "push button	Imprimir..." "text	Nota Promissória:")
# The accessibility tree in reading order: top to bottom, left to right, each label just before
# its field; every Tab stop in it. (The window reaches the bus a moment after it shows.)
for ((i = 0; i < 40; i++)); do
  status=0
  tree=$("$here/atspi_order.py" notapromissoria "Emissão Nota Promissória" 2>"$work/order.err") || status=$?
  [ "$status" -ne 2 ] && break
  sleep 0.1
done
[ "$status" -eq 0 ] ||
  fail "the entry window's accessibility tree is not in reading order: $(cat "$work/order.err")$(printf '\n%s' "$tree")"
for want in "${expected[@]}" "label	Nota Promissória:" "label	Vencimento:" "panel	Endereço:" \
  "push button	Calendário" "menu bar	"; do
  cut -f1,2 <<<"$tree" | grep -qxF "$want" || fail "the accessibility tree lacks '$want': $(printf '\n%s' "$tree")"
done
for want in "${expected[@]}"; do
  said=
  for ((i = 0; i < 40; i++)); do
    said=$("$here/atspi_focus.py" notapromissoria 2>/dev/null) && [ "$said" = "$want" ] && break
    sleep 0.1
  done
  [ "$said" = "$want" ] || fail "a screen reader heard '$said' where the window says '$want'"
  key Tab
done

# The preview opens with the page focused; Tab reaches every toolbar button, each named.
type_text "A1"
key ctrl+p
question=$(wait_window "Emissão de Notas Promissórias")
xdotool windowactivate --sync "$question"
key alt+s
preview=$(wait_window "Print Preview")
sleep 1
heard=()
for ((i = 0; i < 14; i++)); do
  heard+=("$("$here/atspi_focus.py" notapromissoria 2>/dev/null || true)")
  key Tab
done
[[ ${heard[0]} != "push button"* ]] || fail "the preview opened with '${heard[0]}' focused"
for want in "Zoom to fit" "100 %" "Page width" "First page" "Previous page" "Next page" "Last page" \
  "Printer setup..." "Print" "Save as PDF..." "Close"; do
  printf '%s\n' "${heard[@]}" | grep -qxF "push button	$want" ||
    fail "Tab never reached '$want' in the preview: $(printf '%s|' "${heard[@]}")"
done
key Escape
wait_gone "Print Preview"
close_program "$entry" "the program"
echo PASS
