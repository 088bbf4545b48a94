#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A storm of random keys and clicks on the real program, as a hurried or careless hand gives
# them: letters, figures and dates typed, editing, menu and dialog keys, keys held down, Ctrl+V,
# Shift+Insert and middle clicks while the clipboard and the selection are held by another
# program (short or long text, HTML only, an image only, no text at all), by the program itself
# or by no one (its owner gone), and clicks of every button anywhere in whichever window is
# active: the entry window, its menus, dialogs and boxes, the calendar, the preview. Nothing
# waits on a box: a modal box only takes the keys and clicks that follow.
# The program lives through it: a crash, a sanitizer report or a program busy for a minute
# fails, with the seed that replays the storm and its last actions. Closing the program (Alt+F4,
# Ctrl+Q) is a normal end of it: it starts again.
#   NP_STORM_SECONDS  how long the storm lasts (45 s unless set; 600 for a long run)
#   NP_STORM_SEED     the seed of its random choices (a new one, printed, unless set)
# Usage: e2e_storm.sh PROGRAM WORKDIR CLIPBOARDOWNER
set -euo pipefail
program=$1 work=$2 owner_program=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/program.sh"

seconds=${NP_STORM_SECONDS:-45}
seed=${NP_STORM_SEED:-$(od -An -N2 -tu2 /dev/urandom | tr -d ' ')}
echo "storm: $seconds s, seed $seed (NP_STORM_SEED=$seed NP_STORM_SECONDS=$seconds replays it)"
RANDOM=$seed

owner=
stop_owner() {
  if [ -n "$owner" ]; then kill "$owner" 2>/dev/null || true; wait "$owner" 2>/dev/null || true; fi
  owner=
}
trap 'stop_owner; program_cleanup' EXIT

actions=$work/actions.log
storm_fail() {
  echo "last actions (seed $seed):" >&2
  tail -n 40 "$actions" >&2
  fail "$*"
}
did() { echo "$*" >>"$actions"; }

# The program's own home: whatever the storm saves or sets stays in the work folder.
mkdir -p "$work/home"
starts=0
start() {
  starts=$((starts + 1))
  (cd "$work/home" && exec env HOME="$work/home" LOCPATH="$NP_LOCPATH" LANG=pt_BR.UTF-8 "$program") \
    >>"$work/program.log" 2>&1 &
  app=$!
  entry=$(wait_window "Emissão Nota Promissória" 60) || storm_fail "the program did not show its window"
  did "start $starts"
}
sanitizer_report() { grep -qE 'ERROR: [A-Za-z]+Sanitizer|runtime error|LeakSanitizer' "$work/program.log"; }
# check: the program still runs, or has ended by itself with status 0 and starts again.
check() {
  kill -0 "$app" 2>/dev/null && return 0
  local status=0
  wait "$app" || status=$?
  app=
  sanitizer_report && { grep -E -A30 'ERROR|runtime error' "$work/program.log" | head -n 60 >&2; storm_fail "sanitizer report"; }
  [ "$status" -eq 0 ] || storm_fail "the program ended with status $status"
  did "ended with status 0"
  start
}

# clipboard KIND: who holds the clipboard and the selection now.
# shellcheck disable=SC2034 # the lists are read through pick's name reference (below)
kinds=("text 20" "text 3000" "text 100000" "html" "image" "empty" "left")
clipboard() {
  stop_owner
  case $1 in
    left) "$owner_program" text 20 --leave >/dev/null 2>&1 || true ;;
    *)
      rm -f "$work/owner.out"
      # shellcheck disable=SC2086
      "$owner_program" $1 >"$work/owner.out" 2>&1 &
      owner=$!
      local i
      for ((i = 0; i < 200; i++)); do grep -q ready "$work/owner.out" 2>/dev/null && break; sleep 0.05; done
      ;;
  esac
  did "clipboard $1"
}

# pick LIST: one of its items, in $picked (a subshell would take its own random numbers).
pick() {
  local -n list=$1
  picked=${list[RANDOM % ${#list[@]}]}
}
# Dates from today: a due date next year, a day no February has, yesterday.
# shellcheck disable=SC2034
words=("4711" "Inhumas" "Goiás" "$(date -d '+400 days' +%d%m%Y)" "3102$(($(date +%Y) + 1))"
  "$(date -d yesterday +%d/%m/%Y)" "1.000,001000" "12,50" "-3" "abc" "0" "999999999999,99"
  "Comercial Araújo Ltda" "Maria da Silva" "12.345.678/0001-95" "123.456.789-09" "Rua das Flores, 100"
  "São João" "ação" "Ü" "& < > \" ' %" "                    " "a")
# shellcheck disable=SC2034
keys=(Tab shift+Tab Return Escape BackSpace Delete Left Right Up Down Home End Page_Up Page_Down space
  ctrl+a ctrl+c ctrl+x ctrl+z ctrl+shift+z ctrl+v shift+Insert ctrl+Insert shift+Delete alt+Down F1 F10
  ctrl+p ctrl+shift+a ctrl+s alt+n alt+r alt+j alt+s alt+i alt+c alt+o alt+F4 ctrl+q Menu
  a b n s c i o 1 2 0 comma period slash minus)
# shellcheck disable=SC2034
held=(ctrl+p Return space a BackSpace Tab ctrl+v Escape)
# shellcheck disable=SC2034
pastes=(ctrl+v shift+Insert middle)

# A click of BUTTON (1 to 3, twice now and then) at a random place of the active window.
click_somewhere() {
  local window x y w h button=$1
  window=$(xdotool getactivewindow 2>/dev/null) || window=$entry
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')" || return 0
  w=${WIDTH:-1} h=${HEIGHT:-1}
  x=$((RANDOM % (w > 0 ? w : 1))) y=$((RANDOM % (h > 0 ? h : 1)))
  local repeat=1
  ((RANDOM % 8 == 0)) && repeat=2
  did "click $button x$repeat at $x,$y of $window"
  xdotool mousemove --window "$window" "$x" "$y" click --repeat "$repeat" --delay 80 "$button" 2>/dev/null || true
}

act() {
  local choice=$((RANDOM % 100)) what
  if ((choice < 25)); then
    pick words
    what=$picked
    did "type '$what'"
    xdotool type --delay 8 -- "$what" 2>/dev/null || true
  elif ((choice < 55)); then
    pick keys
    what=$picked
    did "key $what"
    xdotool key "$what" 2>/dev/null || true
  elif ((choice < 62)); then
    pick held
    what=$picked
    did "hold $what"
    xdotool keydown "$what" 2>/dev/null || true
    sleep "0.$((RANDOM % 4 + 1))"
    xdotool keyup "$what" 2>/dev/null || true
  elif ((choice < 75)); then
    pick pastes
    what=$picked
    if [ "$what" = middle ]; then
      click_somewhere 2
    else
      did "key $what"
      xdotool key "$what" 2>/dev/null || true
    fi
  elif ((choice < 93)); then
    click_somewhere 1
  elif ((choice < 97)); then
    click_somewhere 3
  else
    pick kinds
    clipboard "$picked"
  fi
}

start_x "$work/x"
start
clipboard "text 20"
deadline=$(($(date +%s) + seconds))
count=0 busy=0
while [ "$(date +%s)" -lt "$deadline" ]; do
  act
  count=$((count + 1))
  if ((count % 10 == 0)); then
    check
    did "in '$(xdotool getactivewindow getwindowname 2>/dev/null || true)'"
    # Let the program catch up now and then; busy all through six such waits is a hang.
    if ((count % 30 == 0)); then
      if [ "$(wait_idle 2>&1)" ]; then busy=$((busy + 1)); else busy=0; fi
      [ "$busy" -lt 6 ] || storm_fail "the program was busy for a minute"
    fi
  else
    sleep 0.0$((RANDOM % 5))
  fi
done
check
stop_owner
# The end: every box and dialog closed by Escape, then the entry window by Alt+F4.
for ((i = 0; i < 12; i++)); do xdotool key Escape; sleep 0.1; done
wait_idle
check
xdotool windowactivate --sync "$entry" 2>/dev/null || true
xdotool key alt+F4
for ((i = 0; i < 200; i++)); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$app" 2>/dev/null; then
  # Only a window of its own still open (a dialog Escape does not close) may hold it; the
  # program is ended then, which is no fault of its own. Else it no longer answers.
  others=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -vx "$entry" || true)
  [ -n "$others" ] || storm_fail "the program does not close on Alt+F4 with no other window open"
  did "stopped by TERM: $(for w in $others; do xdotool getwindowname "$w" 2>/dev/null; done | tr '\n' ' ')"
  kill "$app"
  wait "$app" 2>/dev/null || true
else
  status=0
  wait "$app" || status=$?
  [ "$status" -eq 0 ] || storm_fail "the program ended with status $status on Alt+F4"
fi
app=
sanitizer_report && storm_fail "sanitizer report"
echo "storm: $count actions, the program started $starts times, seed $seed"
echo "e2e storm: 1 passed, 0 failed"
