#!/usr/bin/env bash
# End to end, the register under a kill: the real program under Xvfb and a window manager,
# printing from the preview to the private CUPS queue "pdf" (CUPS_SERVER and NP_CUPS_DIR come
# from the test's environment). For each moment of a table, a note is typed, previewed and
# printed with Ctrl+P, and the program is killed (SIGKILL) at that moment: right after the
# key, or a delay after its notes are journaled, its document starts to reach the spooler or
# the spooler keeps it (KILLWHEN watches for the files that show these), or as the spooler
# answers its Create-Job (CUPSFAULT, preloaded, kills it then), or once its note is recorded
# after the spooler took the whole document and its answer was lost (CUPSFAULT again: that
# note must be recorded uncertain, with its job). After the next start every
# job the spooler printed has its note in the register (marked uncertain when the spooler's
# answer may not have come), a note recorded as printed has its job, no note is there twice,
# and no job is left waiting at the spooler.
# Usage: e2e_register.sh PROGRAM WORKDIR KILLWHEN CUPSFAULT
set -euo pipefail
program=$1 work=$2 killwhen=$3 cupsfault=$4
here=$(cd "$(dirname "$0")" && pwd)
app_signal=KILL
source "$here/program.sh"
start_x "$work/x"
export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config XDG_STATE_HOME=$work/home/state
mkdir -p "$HOME"
register=$XDG_DATA_HOME/notapromissoria/registro.sqlite

max_job() { lpstat -W all -o pdf 2>/dev/null | awk '{print $1}' | sed 's/.*-//' | sort -n | tail -n 1; }

# Each moment: the folder to watch, the name that shows it, microseconds after it, and which
# time it shows (the journal's second write holds the notes; its first, the job's key).
spool=$NP_CUPS_DIR/spool
data=$XDG_DATA_HOME/notapromissoria
moments=(
  "key - 0"
  "create-job - 0"
  "lose-answer - 0"
  "$data ^registro\\.sqlite\\.journal\$ 0 2"
  "$data ^registro\\.sqlite\\.journal\$ 500 2"
  "$spool/tmp . 0"
  "$spool ^d[0-9]+-001\$ 0"
  "$spool ^d[0-9]+-001\$ 300"
  "$spool ^d[0-9]+-001\$ 1000"
  "$spool ^d[0-9]+-001\$ 2000"
  "$spool ^d[0-9]+-001\$ 4000"
  "$spool ^d[0-9]+-001\$ 8000"
  "$spool ^d[0-9]+-001\$ 16000"
  "$spool ^d[0-9]+-001\$ 50000"
)
first_job=()
lost=
for ((k = 0; k < ${#moments[@]}; k++)); do
  read -r folder pattern delay count <<<"${moments[k]}"
  first_job[k]=$(($(max_job || echo 0) + 1))
  if [ "$folder" = create-job ]; then
    LD_PRELOAD=$cupsfault NP_CUPS_FAULT=kill-after-create-job "$program" >"$work/run$k.log" 2>&1 &
  elif [ "$folder" = lose-answer ]; then
    LD_PRELOAD=$cupsfault NP_CUPS_FAULT=lose-document-answer "$program" >"$work/run$k.log" 2>&1 &
  else
    "$program" >"$work/run$k.log" 2>&1 &
  fi
  app=$!
  entry=$(wait_window "Emissão Nota Promissória")
  xdotool windowactivate --sync "$entry"
  wait_idle
  # The focus starts in the number field. The print button's middle is at 440, 30 in the
  # client area, below the menu bar; the question the checks ask of a note with only a number
  # is answered "Sim".
  type_text "W$k-A" # no trailing digits: no next-number hint to complete
  xdotool mousemove --window "$entry" 440 48
  wait_idle
  xdotool click 1
  preview=
  for ((i = 0; i < 400; i++)); do
    question=$(xdotool search --onlyvisible --name "$(title_pattern "Emissão de Notas Promissórias")" 2>/dev/null |
      head -n 1) || true
    if [ -n "$question" ]; then
      xdotool windowactivate --sync "$question"
      key alt+s
    fi
    preview=$(xdotool search --onlyvisible --name "$(title_pattern "Print Preview")" 2>/dev/null | head -n 1) || true
    [ -n "$preview" ] && break
    sleep 0.05
  done
  [ -n "$preview" ] || { import -window root "$work/screen$k.png"; fail "no preview for W$k"; }
  wait_idle
  watch=
  if [ "$folder" != key ] && [ "$folder" != create-job ] && [ "$folder" != lose-answer ]; then
    for ((i = 0; i < 100; i++)); do [ -d "$folder" ] && break; sleep 0.05; done
    "$killwhen" "$app" "$folder" "$pattern" "$delay" "${count:-1}" >"$work/killwhen$k.log" 2>&1 &
    watch=$!
    for ((i = 0; i < 100; i++)); do grep -q watching "$work/killwhen$k.log" && break; sleep 0.02; done
  fi
  xdotool windowactivate --sync "$preview"
  xdotool key --clearmodifiers ctrl+p
  if [ -n "$watch" ]; then
    wait "$watch" || fail "moment $k (${moments[k]}) never came"
  fi
  if [ "$folder" = create-job ]; then
    for ((i = 0; i < 600; i++)); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$app" 2>/dev/null && fail "W$k was not killed as the spooler answered its Create-Job"
  fi
  if [ "$folder" = lose-answer ]; then
    for ((i = 0; i < 600; i++)); do
      [ -n "$(sqlite3 "$register" "SELECT 1 FROM notes WHERE numero = 'W$k-A'" 2>/dev/null)" ] && break
      sleep 0.05
    done
    lost=$k
  fi
  kill -9 "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=
done
first_job[${#moments[@]}]=$(($(max_job || echo 0) + 1))

# The next start settles what the killed runs left in the journal.
"$program" >"$work/next.log" 2>&1 &
app=$!
entry=$(wait_window "Emissão Nota Promissória")
journal=$register.journal
for ((i = 0; i < 400; i++)); do
  [ -s "$journal" ] || break
  sleep 0.05
done
wait_idle
close_program "$entry" "the next start"

# The spooler done with every job.
for ((i = 0; i < 200; i++)); do
  [ -z "$(lpstat -W not-completed -o pdf 2>/dev/null)" ] && break
  sleep 0.05
done
# Done with a document (a job cancelled before its document came shows 0 bytes).
completed=$(lpstat -W completed -o pdf 2>/dev/null | awk '$3 > 0 {print $1}' | sed 's/.*-//')
waiting=$(lpstat -W not-completed -o pdf 2>/dev/null)
[ -z "$waiting" ] || fail "jobs left waiting at the spooler: $waiting"

[ -f "$register" ] || fail "no register at $register"
[ "$(sqlite3 "$register" "SELECT COUNT(*) FROM (SELECT numero FROM notes GROUP BY numero HAVING COUNT(*) > 1)")" = 0 ] ||
  fail "a note recorded twice"
[ ! -s "$journal" ] || fail "the journal still holds $(wc -l <"$journal") lines"
report=
for ((k = 0; k < ${#moments[@]}; k++)); do
  row=$(sqlite3 -separator ' ' "$register" "SELECT job_id, uncertain FROM notes WHERE numero = 'W$k-A'")
  printed=
  for job in $completed; do
    if [ "$job" -ge "${first_job[k]}" ] && [ "$job" -lt "${first_job[k + 1]}" ]; then printed=$job; fi
  done
  report+="  ${moments[k]##*/}: job ${printed:-none}, record ${row:-none}"$'\n'
  if [ -n "$printed" ] && [ -z "$row" ]; then
    printf '%s' "$report"
    fail "the job $printed of W$k printed and is not in the register"
  fi
  if [ -n "$row" ] && [ "${row#* }" = 0 ] && [ "${row% *}" != "$printed" ]; then
    printf '%s' "$report"
    fail "W$k is recorded as printed by job ${row% *}, which the spooler did not print"
  fi
  if [ "$k" = "$lost" ] && { [ -z "$printed" ] || [ "$row" != "$printed 1" ]; }; then
    printf '%s' "$report"
    fail "W$k, whose answer was lost, is not recorded uncertain with its job ${printed:-(none printed)}"
  fi
done
printf '%s' "$report"
grep -E 'ERROR|runtime error' "$work"/*.log && fail "sanitizer report"
echo "e2e register: 1 passed, 0 failed"
