# Sourced by the end-to-end tests: the jobs of the private CUPS queue $PRINTER (CUPS_SERVER and
# NP_CUPS_DIR come from the test's environment). Uses fail() and key() of program.sh.
# shellcheck shell=bash

jobs_done() { lpstat -W completed -o "$PRINTER" 2>/dev/null | wc -l; }

# wait_jobs N: until N jobs of the queue have completed; prints the newest job's id.
wait_jobs() {
  local i
  for ((i = 0; i < 400; i++)); do
    [ "$(jobs_done)" -ge "$1" ] && break
    sleep 0.05
  done
  [ "$(jobs_done)" -ge "$1" ] || fail "no printed job $1 on $PRINTER"
  lpstat -W completed -o "$PRINTER" | awk '{print $1}' | sed 's/.*-//' | sort -n | tail -n 1
}

# wait_queue_empty: until the queue holds no job that is not done, at most 20 s.
wait_queue_empty() {
  local i
  for ((i = 0; i < 400; i++)); do
    [ -z "$(lpstat -W not-completed -o "$PRINTER" 2>/dev/null)" ] && return 0
    sleep 0.05
  done
  fail "jobs still pending on $PRINTER: $(lpstat -W not-completed -o "$PRINTER")"
}

# print_and_close PREVIEW N: prints from the open preview with Ctrl+P, waits for the queue's
# Nth job, closes the preview; prints that job's id.
print_and_close() {
  xdotool windowactivate --sync "$1"
  key ctrl+p
  wait_jobs "$2"
  key Escape
  wait_gone "Print Preview"
}

# job_file JOB: the document of the job as the spooler keeps it.
job_file() { printf '%s/spool/d%05d-001' "$NP_CUPS_DIR" "$1"; }

# page_text JOB: the text of the job's pages, as pdftotext lays them out.
page_text() { pdftotext -layout "$(job_file "$1")" -; }
