#!/usr/bin/env bash
# End to end, as a user: the real program under Xvfb and a window manager, printing to the
# private CUPS queue "e2e" (CUPS_SERVER, NP_CUPS_DIR and PRINTER come from the test's
# environment), under the real glibc pt_BR.UTF-8 locale compiled into NP_LOCPATH. Types a
# whole note with the keyboard, opens the preview and leaves it with Esc, prints the note
# (so the page shows that nothing typed was lost), checks the printed page's text, then
# refuses a bad figure at a click on the print button, prints a second note from the cleared
# form after refusing and then accepting the question that its missing amount and maker
# raise, and starts the program at 200 % scale, where it is whole on the screen. The first
# note, with a valid CPF and CNPJ, is printed with no question before.
# Usage: e2e_note.sh PROGRAM WORKDIR DOCSDIR
set -euo pipefail
program=$1 work=$2 docs=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/program.sh"
source "$here/queue.sh"
start_x "$work/x"

# The question before printing: its caption is the application title.
question="Emissão de Notas Promissórias"
no_question() {
  xdotool search --onlyvisible --name "$(title_pattern "$question")" >/dev/null 2>&1 && fail "$1: a question was asked"
  return 0
}
# answer_question KEY: waits for the question, answers it with KEY, waits until it has gone.
answer_question() {
  xdotool windowactivate --sync "$(wait_window "$question")"
  key "$1"
  wait_gone "$question"
}
# A due date after today: 15 May of next year, and its long date as the note prints it.
due_year=$(($(date +%Y) + 1))
weekdays=(domingo segunda-feira terça-feira quarta-feira quinta-feira sexta-feira sábado)
due_long="${weekdays[$(date -d "$due_year-05-15" +%w)]}, 15 de maio de $due_year"

start_entry "$work/program.log"
before=$(jobs_done)

# The focus starts in the number field; Tab walks the form in its order.
type_text "4711"; key Tab
type_text "Goiânia"; key Tab
type_text "Goiás"; key Tab
type_text "1505$due_year"; key Tab
type_text "Comercial Araújo Ltda"; key Tab
type_text "12.345.678/0001-95"; key Tab
type_text "José da Conceição"; key Tab
type_text "123.456.789-09"; key Tab
type_text "2345,68"; key Tab # leaving the value field writes the words
key Tab
type_text "Rua das Flores, 100"; key Return
type_text "Setor Central"; key Return
type_text "Goiânia - GO"; key Tab
mkdir -p "$docs"
import -window "$entry" "$docs/entry.png"

key space # the print button has the focus
preview=$(wait_window "Print Preview")
wait_idle
no_question "the first note"
# Esc goes back to the form to correct a typo: nothing printed, nothing cleared.
xdotool windowactivate --sync "$preview"
key Escape
wait_gone "Print Preview"
[ "$(jobs_done)" -eq "$before" ] || fail "leaving the preview with Esc printed"
xdotool windowactivate --sync "$entry"
wait_idle
key space # still on the print button
preview=$(wait_window "Print Preview")
wait_idle
# Maximized: as wide as the screen.
[ "$(xdotool getwindowgeometry "$preview" | awk '/Geometry/ {split($2, g, "x"); print g[1]}')" -eq 1280 ] ||
  fail "the preview is not maximized: $(xdotool getwindowgeometry "$preview")"
today=$(date +%d/%m/%Y) next_day=$(date -d tomorrow +%d/%m/%Y)
import -window "$preview" "$docs/preview.png"
job=$(print_and_close "$preview" $((before + 1)))

text=$(page_text "$job")
# The date of issue is the day of printing; a run across midnight may show the next day.
grep -qF -e "$today" -e "$next_day" <<<"$text" || { echo "$text"; fail "no date of issue"; }
for expected in \
  "Nº" "4711" \
  "Vencimento, $due_long" \
  "Goiânia" "Goiás" \
  "Comercial Araújo Ltda" "12.345.678/0001-95" \
  "Dois Mil, e Trezentos e Quarenta e Cinco Reais, e Sessenta e Oito Centavos." \
  "R$" "2.345,68" "José da Conceição" "123.456.789-09" \
  "Rua das Flores, 100, Setor Central, Goiânia - GO"; do
  grep -qF -- "$expected" <<<"$text" || { echo "$text"; fail "first note lacks '$expected'"; }
done
# Beside "No dia" the long date may be fitted on two lines: each of its words prints twice.
for part in $due_long; do
  [ "$(grep -oF -- "$part" <<<"$text" | wc -l)" -ge 2 ] || fail "due date not printed twice ($part)"
done
[ "$(grep -oF "Goiânia" <<<"$text" | wc -l)" -ge 3 ] || fail "city not printed twice"
[ "$(grep -oF "Goiás" <<<"$text" | wc -l)" -ge 2 ] || fail "state not printed twice"

# A figure the conversion refuses, left by a mouse click on the print button: the error box,
# and no preview; the caret is back in the value field, where the figure is then deleted.
xdotool windowactivate --sync "$entry"
wait_idle
for ((i = 0; i < 9; i++)); do key Tab; done # from the print button round to the value field
menu_height=18
type_text "12.50"
# The button's middle: 440, 30 in the client area, below the menu bar.
click_print() {
  # (--sync would wait for a move that does not come when the pointer is there already)
  xdotool mousemove --window "$entry" 440 "$((30 + menu_height))"
  wait_idle
  xdotool click 1
  wait_idle
}
click_print
box=$(wait_window "Emissão de Notas Promissórias" 10)
xdotool windowactivate --sync "$box"
key Return
wait_gone "Emissão de Notas Promissórias"
wait_idle
xdotool search --onlyvisible --name "$(title_pattern "Print Preview")" >/dev/null 2>&1 &&
  fail "a refused figure opened the preview"
xdotool windowactivate --sync "$entry"
wait_idle
key ctrl+a
key BackSpace

# The form is empty but for city and state: the question comes; Enter answers its default,
# "Não", and nothing is previewed. Answered "Sim", the second note prints only those two.
click_print
answer_question Return
wait_idle
xdotool search --onlyvisible --name "$(title_pattern "Print Preview")" >/dev/null 2>&1 && fail "previewed after 'Não'"
click_print
answer_question alt+s
preview=$(wait_window "Print Preview")
job=$(print_and_close "$preview" $((before + 2)))
text=$(page_text "$job")
for absent in 4711 "$due_year" "Comercial" "12.345" "José" "123.456" "Reais" "2.345" "Rua das" "1899" "12.50"; do
  grep -qF -- "$absent" <<<"$text" && { echo "$text"; fail "second note still shows '$absent'"; }
done
grep -qF "Goiânia" <<<"$text" || fail "second note lacks the city"
grep -qF "Goiás" <<<"$text" || fail "second note lacks the state"
grep -qF -e "$today" -e "$next_day" <<<"$text" || fail "second note lacks the date of issue"

# Alt+F4 on the entry window ends the program at once, also while a preview is open.
xdotool windowactivate --sync "$entry"
wait_idle
key space
answer_question alt+s
wait_window "Print Preview" >/dev/null
close_program "$entry" "the program"
grep -E 'ERROR|runtime error' "$work/program.log" && fail "sanitizer report"

# At 200 % the window takes its logical size doubled, taller than the 1280 x 1024 screen with
# its title bar: it takes the screen's height, whole on it, and its client area scrolls.
start_entry "$work/scaled.log" QT_SCALE_FACTOR=2
# Once the window manager has framed the window the program has fitted to the screen.
for ((i = 0; i < 100; i++)); do
  xprop -id "$entry" _NET_FRAME_EXTENTS | grep -q = && whole_on_screen "$entry" && break
  sleep 0.05
done
read -r x y w h < <(frame_geometry "$entry")
[ "$w" -ge 1058 ] || fail "the scaled window is $w pixels wide"
whole_on_screen "$entry" || fail "the scaled window is off the screen: $x,$y ${w}x$h"
close_program "$entry" "the scaled program"
grep -E 'ERROR|runtime error' "$work/scaled.log" && fail "sanitizer report"
echo "e2e: 1 passed, 0 failed"
