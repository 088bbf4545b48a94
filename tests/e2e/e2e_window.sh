#!/usr/bin/env bash
# The window as the hand uses it: the real program under Xvfb and a window manager, real
# mouse clicks and keys, printing to the private CUPS queue "window" (CUPS_SERVER, NP_CUPS_DIR
# and PRINTER come from the test's environment), under the real glibc pt_BR.UTF-8 locale
# compiled into NP_LOCPATH. What each printed page says shows what the form held:
#  - a click into the empty due-date editor, then the digits of a date: the date prints;
#  - a click on another field while a completion list is open moves there, and what is typed
#    then lands there (the number field and its next-number hint too);
#  - Alt+N, I with a refused figure shows the error and puts the caret back into Valor;
#  - two clicks on the preview's print button, apart by 85 % of the desktop's double-click
#    interval (as a Qt program on the display reads it), print one note, a later one anew;
#  - the entry window's title bar asks for close and the system menu only, and under icewm,
#    which honours what it asks, offers neither minimise nor maximise;
#  - every window (the entry window, "Notas emitidas", "Configurar registro", the carnê
#    dialog, the question before printing, the about box) opens whole, title bar included,
#    on 800x600 and 1280x1024 screens at 150 % and 200 %, with a 32,767-character register
#    path in the settings; the about box's Fechar button in sight.
# Usage: e2e_window.sh PROGRAM WORKDIR DOUBLECLICKINTERVAL
set -euo pipefail
program=$1 work=$2 interval_reader=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/program.sh"
source "$here/queue.sh"

# start_program NAME [ENV...]: the program with a settings folder and register of NAME.
start_program() {
  local name=$1
  shift
  mkdir -p "$work/$name/data" "$work/$name/config"
  env XDG_DATA_HOME="$work/$name/data" XDG_CONFIG_HOME="$work/$name/config" LOCPATH="$NP_LOCPATH" \
    LANG=pt_BR.UTF-8 "$@" "$program" >>"$work/$name/program.log" 2>&1 &
  app=$!
}
stop_program() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=
}


# ---- the form by hand, on a 1280 x 1024 screen
start_x "$work/x"
start_program hand
entry=$(wait_window "Emissão Nota Promissória")
xdotool windowactivate --sync "$entry"
wait_idle
# The title bar offers close and the system menu only. The Motif hints ask for no minimise and
# no maximise, function or button. openbox reads no Motif function but move and resize, by
# design: it offers no maximise because the window's size is fixed (its button stays drawn,
# inert) and keeps minimise for every normal window; icewm, below, honours them.
read -r mwm_flags mwm_functions mwm_decorations _ < <(xprop -id "$entry" _MOTIF_WM_HINTS | sed -n 's/.*= //; s/,/ /gp')
[ $((mwm_flags & 3)) -eq 3 ] || fail "no Motif functions and decorations: $mwm_flags"
# Functions: all 1, minimise 8, maximise 16, close 32. Decorations: all 1, title 8, menu 16,
# minimise 32, maximise 64.
[ $((mwm_functions & (1 | 8 | 16 | 32))) -eq 32 ] || fail "Motif functions $mwm_functions"
[ $((mwm_decorations & (1 | 8 | 16 | 32 | 64))) -eq $((8 | 16)) ] || fail "Motif decorations $mwm_decorations"
actions=$(xprop -id "$entry" _NET_WM_ALLOWED_ACTIONS)
grep -q _NET_WM_ACTION_CLOSE <<<"$actions" || fail "no close: $actions"
grep -q _NET_WM_ACTION_MAXIMIZE <<<"$actions" && fail "maximise offered: $actions"
menu_height=18
# click X Y: a click at X, Y of the client area (the layout's places, below the menu bar).
click() {
  xdotool mousemove --window "$entry" "$1" "$(($2 + menu_height))"
  wait_idle
  xdotool click 1
  wait_idle
}
at_numero="292 30" at_vencimento="140 106" at_emissor="300 181" at_emitente="300 259" at_valor="300 356"
at_print="440 30"
due_year=$(($(date +%Y) + 1))
weekdays=(domingo segunda-feira terça-feira quarta-feira quinta-feira sexta-feira sábado)
due_long="${weekdays[$(date -d "$due_year-03-15" +%w)]}, 15 de março de $due_year"

# The first note: the due date typed after a click into the middle of its empty editor.
# shellcheck disable=SC2086
{
  click $at_vencimento; type_text "1503$due_year"
  click $at_emissor; type_text "Comercial Araújo Ltda"
  click $at_emitente; type_text "Maria da Silva"
  click $at_numero; type_text "4711"
  click $at_valor; type_text "100"
}
before=$(jobs_done)
# shellcheck disable=SC2086
click $at_print # leaves Valor (its words) and prints: nothing to ask about
preview=$(wait_window "Print Preview")
wait_idle
job=$(print_and_close "$preview" $((before + 1)))
text=$(page_text "$job")
for expected in "$due_long" "4711" "Comercial Araújo Ltda" "Maria da Silva" "Cem Reais."; do
  grep -qF -- "$expected" <<<"$(tr -s ' \n' ' ' <<<"$text")" || { echo "$text"; fail "the first note lacks '$expected'"; }
done

# The second note, each field left by a click while its completion list is open: the number
# field offers "4712", the payee and the maker the first note's.
xdotool windowactivate --sync "$entry"
wait_idle
# shellcheck disable=SC2086
{
  click $at_numero; type_text "47"
  click $at_emissor; type_text "Com"
  click $at_emitente; type_text "Maria"
  click $at_valor; type_text "12.50"
}
# Alt+N, I with a refused figure: the error, and the caret back in Valor for the correction.
key alt+n
key i
box=$(wait_window "Emissão de Notas Promissórias" 10)
xdotool windowactivate --sync "$box"
key Return
wait_gone "Emissão de Notas Promissórias"
wait_idle
xdotool search --onlyvisible --name "$(title_pattern "Print Preview")" >/dev/null 2>&1 && fail "a refused figure opened the preview"
key ctrl+a
type_text "60"
key alt+n
key i
preview=$(wait_window "Print Preview")
wait_idle
xdotool windowactivate --sync "$preview"
# The preview's print button, beside "Printer setup" on its tool bar; a slow double click
# (85 % of the interval the desktop has) prints once, a click after the interval anew.
interval=$(env LOCPATH="$NP_LOCPATH" LANG=pt_BR.UTF-8 "$interval_reader")
[[ $interval =~ ^[1-9][0-9]*$ ]] || fail "no double-click interval: '$interval'"
slow=$((interval * 85 / 100))
before=$(jobs_done)
xdotool mousemove --window "$preview" 400 19
wait_idle
xdotool click --repeat 2 --delay "$slow" 1
second_press=$(date +%s%N)
job=$(wait_jobs $((before + 1)))
# Whatever the two clicks asked of the spooler is there once the program is idle and the
# queue has nothing pending.
wait_idle
wait_queue_empty
[ "$(jobs_done)" -eq $((before + 1)) ] ||
  fail "two clicks $slow ms apart (interval $interval ms) printed $(($(jobs_done) - before)) notes"
# A deliberate click, later than the interval after the second.
while [ $((($(date +%s%N) - second_press) / 1000000)) -le $((interval + 50)) ]; do sleep 0.02; done
xdotool click 1
wait_jobs $((before + 2)) >/dev/null
xdotool windowactivate --sync "$preview"
key Escape
wait_gone "Print Preview"
text=$(tr -s ' \n' ' ' <<<"$(page_text "$job")")
for expected in "47" "Com" "Maria" "60,00" "Sessenta Reais."; do
  grep -qF -- "$expected" <<<"$text" || { echo "$text"; fail "the second note lacks '$expected'"; }
done
for absent in "4712" "47Com" "ComMaria" "Maria da Silva" "Araújo" "12.50" "12,50"; do
  grep -qF -- "$absent" <<<"$text" && { echo "$text"; fail "the second note shows '$absent'"; }
done
stop_program
grep -E 'ERROR|runtime error' "$work/hand/program.log" && fail "sanitizer report"

# ---- every window whole on small and scaled screens
long_path="$work/screens/$(head -c 32700 /dev/zero | tr '\0' a).sqlite"
# check_whole TITLE WHERE: the visible window of that title is whole on the screen.
check_whole() {
  local id i
  id=$(wait_window "$1" 10) || fail "$2: '$1' did not open"
  # Once the window manager has framed it (slow in a sanitizer build).
  for ((i = 0; i < 100; i++)); do
    xprop -id "$id" _NET_FRAME_EXTENTS | grep -q = && whole_on_screen "$id" && return 0
    sleep 0.05
  done
  fail "$2: '$1' is not whole on the screen: $(frame_geometry "$id")"
}
screen_windows() {
  local where=$1 entry
  entry=$(wait_window "Emissão Nota Promissória")
  wait_idle
  check_whole "Emissão Nota Promissória" "$where"
  xdotool windowactivate --sync "$entry"
  key alt+r; key n
  check_whole "Notas emitidas" "$where"
  key alt+F4; wait_gone "Notas emitidas"
  xdotool windowactivate --sync "$entry"
  key alt+r; key c
  check_whole "Configurar registro" "$where"
  key Escape; wait_gone "Configurar registro"
  xdotool windowactivate --sync "$entry"
  key alt+n; key c
  check_whole "Carnê" "$where"
  key Escape; wait_gone "Carnê"
  xdotool windowactivate --sync "$entry"
  key alt+j; key s
  check_whole "Sobre o programa" "$where"
  # Its Fechar button in sight at the bottom right corner (not scrolled below the fold):
  # a click there closes the box.
  local about width height
  about=$(wait_window "Sobre o programa")
  read -r width height < <(xwininfo -id "$about" | awk -F: '/Width/ {w=$2} /Height/ {h=$2} END {print w+0, h+0}')
  xdotool mousemove --window "$about" "$(awk -v w="$width" -v s="$scale" 'BEGIN {print int(w - 40 * s)}')" \
    "$(awk -v h="$height" -v s="$scale" 'BEGIN {print int(h - 22 * s)}')"
  wait_idle
  xdotool click 1
  wait_gone "Sobre o programa" 5 || fail "$where: 'Sobre o programa' shows no Fechar at its bottom right"
  # The question before printing, with a finding on every line it can have.
  xdotool windowactivate --sync "$entry"
  key Tab Tab Tab; type_text "1"; key Tab Tab; type_text "123"; key Tab Tab; type_text "456"
  key ctrl+p
  check_whole "Emissão de Notas Promissórias" "$where"
  key Escape; wait_gone "Emissão de Notas Promissórias"
}
for size in 800x600 1280x1024; do
  x_cleanup
  x_pids=()
  start_x "$work/x-$size" "$size"
  for scale in 1.5 2; do
    name="screens-$size-$scale"
    mkdir -p "$work/$name/config/notapromissoria"
    printf '[register]\nbackend=sqlite\nsqlitePath=%s\n' "$long_path" >"$work/$name/config/notapromissoria/notapromissoria.conf"
    start_program "$name" QT_SCALE_FACTOR="$scale"
    screen_windows "$size at $scale"
    stop_program
    grep -E 'ERROR|runtime error' "$work/$name/program.log" && fail "sanitizer report"
  done
done
# ---- the title bar under a window manager that honours the Motif hints (icewm): the entry
# window may be closed (and has its system menu) but neither minimised nor maximised, and stays
# a normal window of the task bar; "Notas emitidas", which asks for nothing, may be both.
x_cleanup
x_pids=()
start_x "$work/x-icewm" 1280x1024 icewm
start_program motif
entry=$(wait_window "Emissão Nota Promissória")
wait_idle
# The window manager's decision once it has framed the window.
for ((i = 0; i < 100; i++)); do xprop -id "$entry" _NET_FRAME_EXTENTS | grep -q = && break; sleep 0.05; done
actions=$(xprop -id "$entry" _NET_WM_ALLOWED_ACTIONS)
grep -q _NET_WM_ACTION_CLOSE <<<"$actions" || fail "icewm: no close: $actions"
grep -qE '_NET_WM_ACTION_(MINIMIZE|MAXIMIZE)' <<<"$actions" && fail "icewm: minimise or maximise offered: $actions"
xprop -id "$entry" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_NORMAL || fail "icewm: the entry window is no normal window"
xprop -id "$entry" _NET_WM_STATE | grep -q SKIP_TASKBAR && fail "icewm: the entry window is left out of the task bar"
xprop -root _NET_CLIENT_LIST | grep -qiE "$(printf '0x%x' "$entry")(,|$)" || fail "icewm: the entry window is not among its windows"
xdotool windowactivate --sync "$entry"
key alt+r; key n
issued=$(wait_window "Notas emitidas")
for ((i = 0; i < 100; i++)); do xprop -id "$issued" _NET_FRAME_EXTENTS | grep -q = && break; sleep 0.05; done
actions=$(xprop -id "$issued" _NET_WM_ALLOWED_ACTIONS)
if ! grep -q _NET_WM_ACTION_MINIMIZE <<<"$actions" || ! grep -q _NET_WM_ACTION_MAXIMIZE <<<"$actions"; then
  fail "icewm: 'Notas emitidas' may not be minimised and maximised, the check proves nothing: $actions"
fi
stop_program
grep -E 'ERROR|runtime error' "$work/motif/program.log" && fail "sanitizer report"
echo "e2e window: 1 passed, 0 failed"
