# Sourced by the end-to-end tests: a private X display (Xvfb) with a small window manager,
# so title bars, focus and Alt+F4 behave as on a desktop. Stopped on exit.
# shellcheck shell=bash

x_pids=()
x_cleanup() {
  local pid
  for pid in "${x_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${x_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}

# start_x WORKDIR [WIDTHxHEIGHT] [WM]: sets DISPLAY; Xvfb picks a free display number itself. The
# screen is 1280x1024 unless given; the window manager openbox, or icewm, which honours the
# Motif hints that openbox leaves aside.
start_x() {
  local work=$1 size=${2:-1280x1024} wm=${3:-openbox} i
  mkdir -p "$work"
  export XDG_RUNTIME_DIR="$work/xdg" && mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  x_pids+=($!)
  local i
  for ((i = 0; i < 100; i++)); do
    grep -qx '[0-9]\+' "$work/display" 2>/dev/null && break
    sleep 0.05
  done
  grep -qx '[0-9]\+' "$work/display" 2>/dev/null || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }
  export DISPLAY=":$(head -n 1 "$work/display")"
  case $wm in
    openbox) HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 & ;;
    icewm) HOME="$work" icewm >"$work/icewm.log" 2>&1 & ;;
    *) echo "no window manager '$wm'"; return 1 ;;
  esac
  x_pids+=($!)
  # The window manager is up once it owns the screen's selection.
  for ((i = 0; i < 100; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { map_letters; return 0; }
    sleep 0.05
  done
  echo "$wm did not start"; cat "$work/$wm.log"; return 1
}

# Puts the Portuguese letters on unused keys of the keyboard map. Without them xdotool maps
# a spare key for each such letter and restores it soon after, and a program slow to read the
# key press (under load, or built with sanitizers) then sees nothing.
map_letters() {
  local pairs=(agrave:Agrave aacute:Aacute acircumflex:Acircumflex atilde:Atilde ccedilla:Ccedilla
    eacute:Eacute ecircumflex:Ecircumflex iacute:Iacute oacute:Oacute ocircumflex:Ocircumflex
    otilde:Otilde uacute:Uacute udiaeresis:Udiaeresis)
  local free
  mapfile -t free < <(xmodmap -pke | awk '$1 == "keycode" && NF == 3 && $2 > 8 {print $2}')
  [ ${#free[@]} -ge ${#pairs[@]} ] || { echo "no free keys for the accented letters" >&2; return 1; }
  local i
  for ((i = 0; i < ${#pairs[@]}; i++)); do
    xmodmap -e "keycode ${free[i]} = ${pairs[i]%%:*} ${pairs[i]#*:}"
  done
}

# The title as a pattern for xdotool, whose matching of non-ASCII letters depends on the locale.
title_pattern() {
  printf '^%s$' "$(printf '%s' "$1" | LC_ALL=C sed 's/[^ -~]\{1,\}/.*/g')"
}

# wait_window TITLE [SECONDS]: prints the id of the visible window with exactly that title.
wait_window() {
  local title=$1 limit=${2:-20} i id
  for ((i = 0; i < limit * 20; i++)); do
    id=$(xdotool search --onlyvisible --name "$(title_pattern "$title")" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  echo "no window '$title' after ${limit}s" >&2
  return 1
}

# wait_gone TITLE [SECONDS]
wait_gone() {
  local title=$1 limit=${2:-20} i
  for ((i = 0; i < limit * 20; i++)); do
    xdotool search --onlyvisible --name "$(title_pattern "$title")" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  echo "window '$title' still open after ${limit}s" >&2
  return 1
}

# type_text TEXT: types into the focused window; the accented letters (on keys of their own,
# see map_letters) go one at a time, slowly, as a desk's typist would not race the program.
type_text() {
  local text=$1 run=
  while [ -n "$text" ]; do
    local c=${text:0:1}
    text=${text:1}
    if [[ $c == [\ -~] ]]; then
      run+=$c
      continue
    fi
    [ -n "$run" ] && xdotool type --delay 15 -- "$run"
    run=
    xdotool type --delay 150 -- "$c"
  done
  [ -n "$run" ] && xdotool type --delay 15 -- "$run"
  return 0
}

# frame_geometry ID: "X Y WIDTH HEIGHT" of the window with its window manager's frame (title
# bar and borders, from _NET_FRAME_EXTENTS), in screen pixels. (xdotool's own position of a
# framed window is off by the frame.)
frame_geometry() {
  local id=$1 x y w h left right top bottom
  read -r x y w h < <(xwininfo -id "$id" | awk -F: '
    /Absolute upper-left X/ {x=$2} /Absolute upper-left Y/ {y=$2} /Width/ {w=$2} /Height/ {h=$2}
    END {print x+0, y+0, w+0, h+0}')
  read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //; s/,/ /gp')
  echo "$((x - ${left:-0})) $((y - ${top:-0})) $((w + ${left:-0} + ${right:-0})) $((h + ${top:-0} + ${bottom:-0}))"
}

# whole_on_screen ID: true when the window, frame included, lies within the screen.
whole_on_screen() {
  local x y w h sw sh
  read -r x y w h < <(frame_geometry "$1")
  read -r sw sh < <(xdotool getdisplaygeometry)
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$sw" ] && [ $((y + h)) -le "$sh" ]
}
