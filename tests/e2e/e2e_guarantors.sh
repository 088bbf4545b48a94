#!/usr/bin/env bash
# End to end, as a user: the note's guarantors through the real program under Xvfb and a
# window manager, printing to the private CUPS queue "e2e", under the real glibc pt_BR.UTF-8
# locale. Types a note whose payee has a CPF, opens Nota > Avalistas… by its keys, types a
# married guarantor and the spouse, and prints: the page names the payee's CPF as a CPF and
# carries the guarantor's and the spouse's blocks. The entry window looks as it did before
# the dialog was opened. Reopened with the mouse after the print, the dialog is empty: the
# next note prints without guarantors.
# Usage: e2e_guarantors.sh PROGRAM WORKDIR
set -euo pipefail
program=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/program.sh"
source "$here/queue.sh"
start_x "$work/x"

question="Emissão de Notas Promissórias"
dialog_title="Avalistas da nota"
due_year=$(($(date +%Y) + 1))
start_entry "$work/program.log"
before=$(jobs_done)

type_text "NP90"; key Tab
type_text "Anápolis"; key Tab
type_text "GO"; key Tab
type_text "1505$due_year"; key Tab
type_text "Ana Pereira"; key Tab
type_text "529.982.247-25"; key Tab # the payee is a person
type_text "Maria da Silva"; key Tab
type_text "123.456.789-09"; key Tab
type_text "1200"; key Tab
sleep 0.3
import -window "$entry" "$work/entry-before.png"
read -r geometry_before < <(frame_geometry "$entry")

# Alt+N, V: the dialog; its first field has the focus, the fields go in their order.
key alt+n
key v
dialog=$(wait_window "$dialog_title")
xdotool windowactivate --sync "$dialog"
sleep 0.3
type_text "Márcia Fiadora"; key Tab
type_text "111.444.777-35"; key Tab
type_text "Rua das Acácias, 5"; key Tab
key space # married
key Tab
type_text "Otávio Fiadora"; key Tab
type_text "390.533.447-05"
key Return
wait_gone "$dialog_title"

xdotool windowactivate --sync "$entry"
sleep 0.3
# Back into the words by Tab, as they were entered before: the same selection to compare.
key shift+Tab
key Tab
sleep 0.3
import -window "$entry" "$work/entry-after.png"
[ "$(frame_geometry "$entry")" = "$geometry_before" ] || fail "the entry window moved or changed its size"
changed=$(compare -metric AE "$work/entry-before.png" "$work/entry-after.png" null: 2>&1 || true)
[ "$changed" = 0 ] || fail "the entry window changed: $changed pixels"

key ctrl+p
preview=$(wait_window "Print Preview")
xdotool search --onlyvisible --name "$(title_pattern "$question")" >/dev/null 2>&1 && fail "a question was asked"
sleep 1
job=$(print_and_close "$preview" $((before + 1)))
text=$(tr -s ' \n' ' ' <<<"$(page_text "$job")")
for expected in "inscrito no CPF nº" "Por aval ao emitente" "Avalista: Márcia Fiadora" "111.444.777-35" \
  "Rua das Acácias, 5" "De acordo (art. 1.647, III, do Código Civil)" "Cônjuge: Otávio Fiadora" \
  "390.533.447-05"; do
  grep -qF -- "$expected" <<<"$text" || { echo "$text"; fail "the note lacks '$expected'"; }
done
grep -qF "CNPJ nº" <<<"$text" && fail "the payee's CPF is called a CNPJ"

# The mouse: the menu's title, then its third entry. The print cleared the guarantors.
xdotool windowactivate --sync "$entry"
sleep 0.3
xdotool mousemove --window "$entry" 20 9
sleep 0.2
xdotool click 1
sleep 0.5
xdotool mousemove --window "$entry" 40 $((18 + 3 * 23 - 11))
sleep 0.2
xdotool click 1
dialog=$(wait_window "$dialog_title")
xdotool windowactivate --sync "$dialog"
sleep 0.3
key Return
wait_gone "$dialog_title"
xdotool windowactivate --sync "$entry"
sleep 0.3
key ctrl+p
xdotool windowactivate --sync "$(wait_window "$question")"
key alt+s # the cleared form's findings: print all the same
wait_gone "$question"
preview=$(wait_window "Print Preview")
sleep 1
job=$(print_and_close "$preview" $((before + 2)))
text=$(page_text "$job")
for absent in "aval" "Fiadora" "De acordo"; do
  grep -qF -- "$absent" <<<"$text" && { echo "$text"; fail "the next note still shows '$absent'"; }
done

close_program "$entry" "the program"
grep -E 'ERROR|runtime error' "$work/program.log" && fail "sanitizer report"
echo "e2e: 1 passed, 0 failed"
