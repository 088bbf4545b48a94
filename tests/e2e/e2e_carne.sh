#!/usr/bin/env bash
# End to end, as a user: a carnê from the real program under Xvfb and a window manager,
# printing to the private CUPS queue "e2e" (CUPS_SERVER, NP_CUPS_DIR and PRINTER come from the
# test's environment), under the real glibc pt_BR.UTF-8 locale compiled into NP_LOCPATH. Fills
# the form with a refused CPF, opens Nota > Carnê… by its keys, types a count the carnê cannot
# take (the dialog stays, nothing is previewed), then three instalments: one question for the
# whole carnê, and "Não" previews nothing. With the CPF corrected the three notes print as one
# job of three pages, with no question.
# Usage: e2e_carne.sh PROGRAM WORKDIR
set -euo pipefail
program=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/program.sh"
source "$here/queue.sh"
start_x "$work/x"

gone() { # TITLE: fails when a window of that title is there once the program is idle
  wait_idle
  ! xdotool search --onlyvisible --name "$(title_pattern "$1")" >/dev/null 2>&1
}
open_carne() {
  xdotool windowactivate --sync "$entry"
  wait_idle
  key alt+n
  key c
  dialog=$(wait_window "Carnê")
  xdotool windowactivate --sync "$dialog"
  wait_idle
}

due_year=$(($(date +%Y) + 1))
start_entry "$work/program.log"
before=$(jobs_done)

type_text "NP77"; key Tab
type_text "Anápolis"; key Tab
type_text "GO"; key Tab
key Tab # no due date: each instalment has its own
type_text "Loja Central Ltda"; key Tab
type_text "11.222.333/0001-81"; key Tab
type_text "Maria da Silva"; key Tab
type_text "123"; key Tab # a CPF of three digits
type_text "1200"; key Tab

# The count field has the focus, its 12 selected. One instalment is refused with the
# dialog's message: Enter neither closes it nor previews twelve notes.
open_carne
type_text "1"
key Return
gone "Print Preview" || fail "a carnê of 1 instalment was previewed"
wait_window "Carnê" 1 >/dev/null || fail "the dialog closed on a refused count"
key ctrl+a
type_text "3"
key alt+v
type_text "1505$due_year"
key Return
# The refused CPF: one question for the whole carnê, and "Não", its default, goes back to the
# form with nothing previewed.
question=$(wait_window "Emissão de Notas Promissórias")
xdotool windowactivate --sync "$question"
key Return
wait_gone "Emissão de Notas Promissórias"
gone "Emissão de Notas Promissórias" || fail "the carnê asked more than once"
gone "Print Preview" || fail "previewed after 'Não'"
[ "$(jobs_done)" -eq "$before" ] || fail "a job was printed after 'Não'"

# From the words field back to the CPF, corrected: a sound carnê asks no question.
xdotool windowactivate --sync "$entry"
wait_idle
key shift+Tab
key shift+Tab
key ctrl+a
type_text "529.982.247-25"; key Tab
open_carne
type_text "3"
key alt+v
type_text "1505$due_year"
key Return
preview=$(wait_window "Print Preview")
gone "Emissão de Notas Promissórias" || fail "a sound carnê asked a question"
job=$(print_and_close "$preview" $((before + 1)))
[ "$(pdfinfo "$(job_file "$job")" | awk '/^Pages:/ {print $2}')" = 3 ] || fail "the carnê is not 3 pages"
text=$(page_text "$job")
for expected in "NP77-1/3" "NP77-2/3" "NP77-3/3" "400,00" "Quatrocentos Reais." "15 de julho de $due_year"; do
  grep -qF -- "$expected" <<<"$text" || { echo "$text"; fail "the carnê lacks '$expected'"; }
done

close_program "$entry" "the program"
grep -E 'ERROR|runtime error' "$work/program.log" && fail "sanitizer report"
echo "e2e carnê: 1 passed, 0 failed"
