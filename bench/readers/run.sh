#!/usr/bin/env bash
# What the program's PDFs cost the programs that read them, against reportlab's PDF of the
# same pages: for a batch of 100, 1,000 and 10,000 notes (one to a page), each reader runs on
# both files once untimed, then in turn (ours, reportlab's, ours, ...), RUNS times each; prints the median
# seconds of each, their ratio (target: at most 1.5) and milliseconds per page, which stays
# the same from count to count when the cost is linear in the pages. Then the 1,000 notes
# through CUPS's generic PostScript driver on a private scheduler, until the job is done: each
# file once untimed, then in turn RUNS times, the medians; and the 1,000 notes without
# Liberation Sans (the fallback face's outlines as Type 3 glyphs) beside the same notes with
# it, through ps2write and that queue, in turn (target: at most 1.5).
# Never fails on time.   Usage: bench/readers/run.sh [build dir] [runs] [counts...]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-3}
shift $(($# < 2 ? $# : 2))
counts=("${@:-100 1000 10000}")
read -r -a counts <<<"${counts[*]}"
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
# The scheduler's filters run as another user: they must reach its spool under here.
chmod 755 "$tmp"
cups_dir=$tmp/cups
trap '"$here/../../tests/print/cups-stop.sh" "$cups_dir" 2>/dev/null || true; rm -rf "$tmp"' EXIT
regular=$(fc-match -f '%{file}' 'Liberation Sans')
bold=$(fc-match -f '%{file}' 'Liberation Sans:bold')

seconds() { # command... -> wall seconds
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || echo "bench: failed: $*" >&2
  end=$(date +%s%N)
  echo "$(((end - start) / 1000000))" | awk '{printf "%.3f", $1 / 1000}'
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Each reader as a command on FILE.
reader() { # name file
  case $1 in
  ps2write) gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ps2write -sOutputFile=/dev/null "$2" ;;
  nullpage) gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage "$2" ;;
  pdftotext) pdftotext "$2" /dev/null ;;
  mutool) mutool draw -q -F txt -o /dev/null "$2" ;;
  pdf2txt) pdf2txt -o /dev/null "$2" ;;
  pypdf) /usr/bin/python3 "$here/../../tests/support/pdftext.py" "$2" ;;
  pdf.js) node "$here/../../tests/support/pdftext.js" "$2" ;;
  esac
}

printf '%-9s %6s %9s %11s %7s %9s %11s\n' reader pages "ours s" "reportlab s" ratio "ours ms/p" "rl ms/p"
for count in "${counts[@]}"; do
  "$build/bench/readers/note_pages" "$count" "$tmp/ours.pdf" "$tmp/pages.jsonl" 2>/dev/null
  /usr/bin/python3 "$here/reportlab_pages.py" "$tmp/pages.jsonl" "$tmp/reportlab.pdf" "$regular" "$bold"
  echo "# $count pages: ours $(stat -c %s "$tmp/ours.pdf") bytes, reportlab's $(stat -c %s "$tmp/reportlab.pdf") bytes"
  names=(ps2write nullpage pdftotext mutool)
  # The Python and JavaScript readers take minutes for 10,000 pages.
  [ "$count" -le 1000 ] && names+=(pdf2txt pypdf pdf.js)
  for name in "${names[@]}"; do
    : >"$tmp/a"
    : >"$tmp/b"
    seconds reader "$name" "$tmp/ours.pdf" >/dev/null
    seconds reader "$name" "$tmp/reportlab.pdf" >/dev/null
    for ((r = 0; r < runs; r++)); do
      seconds reader "$name" "$tmp/ours.pdf" >>"$tmp/a"
      seconds reader "$name" "$tmp/reportlab.pdf" >>"$tmp/b"
    done
    a=$(median <"$tmp/a")
    b=$(median <"$tmp/b")
    awk -v n="$name" -v c="$count" -v a="$a" -v b="$b" 'BEGIN {
      printf "%-9s %6d %9.3f %11.3f %7.2f %9.3f %11.3f\n", n, c, a, b, (b > 0 ? a / b : 0), a * 1000 / c, b * 1000 / c }'
  done
done

# The 1,000 notes through CUPS: pdftopdf, Ghostscript's ps2write and pstops to a file.
"$build/bench/readers/note_pages" 1000 "$tmp/ours.pdf" "$tmp/pages.jsonl" 2>/dev/null
/usr/bin/python3 "$here/reportlab_pages.py" "$tmp/pages.jsonl" "$tmp/reportlab.pdf" "$regular" "$bold"
"$here/../../tests/print/cups-start.sh" "$cups_dir" letter-ps >/dev/null
export CUPS_SERVER=$cups_dir/cups.sock
through_cups() { # file -> seconds until the job is done (printed or failed), at most 30 minutes
  local id start end
  start=$(date +%s%N)
  id=$(lp -d letter-ps -o media=iso_a4_210x297mm -o print-scaling=none "$1" | sed -n 's/.*letter-ps-\([0-9]*\).*/\1/p')
  for ((i = 0; i < 9000; i++)); do
    lpstat -W not-completed -o letter-ps 2>/dev/null | grep -q "letter-ps-$id " || break
    sleep 0.2
  done
  end=$(date +%s%N)
  lpstat -W completed -o letter-ps 2>/dev/null | grep -q "letter-ps-$id " || echo "bench: job $id did not print" >&2
  echo "$(((end - start) / 1000000))" | awk '{printf "%.3f", $1 / 1000}'
}
through_cups "$tmp/ours.pdf" >/dev/null
through_cups "$tmp/reportlab.pdf" >/dev/null
: >"$tmp/a"
: >"$tmp/b"
for ((r = 0; r < runs; r++)); do
  through_cups "$tmp/ours.pdf" >>"$tmp/a"
  through_cups "$tmp/reportlab.pdf" >>"$tmp/b"
done
a=$(median <"$tmp/a")
b=$(median <"$tmp/b")
awk -v a="$a" -v b="$b" -v n="$runs" 'BEGIN {
  printf "%-9s %6d %9.3f %11.3f %7.2f   (generic PostScript queue, medians of %d)\n", "cups-ps", 1000, a, b, (b > 0 ? a / b : 0), n }'

# Without Liberation Sans beside with it: the fallback face drawn as Type 3 glyphs.
FONTCONFIG_FILE=$here/../../tests/desktop/no-liberation.conf \
  "$build/bench/readers/note_pages" 1000 "$tmp/fallback.pdf" "$tmp/fallback.jsonl" 2>/dev/null
seconds reader ps2write "$tmp/fallback.pdf" >/dev/null
: >"$tmp/a"
: >"$tmp/b"
for ((r = 0; r < runs; r++)); do
  seconds reader ps2write "$tmp/fallback.pdf" >>"$tmp/a"
  seconds reader ps2write "$tmp/ours.pdf" >>"$tmp/b"
done
a=$(median <"$tmp/a")
b=$(median <"$tmp/b")
awk -v a="$a" -v b="$b" 'BEGIN {
  printf "%-9s %6d %9.3f %11.3f %7.2f   (without Liberation Sans s, with it s)\n", "ps2write", 1000, a, b, (b > 0 ? a / b : 0) }'
through_cups "$tmp/fallback.pdf" >/dev/null
: >"$tmp/a"
: >"$tmp/b"
for ((r = 0; r < runs; r++)); do
  through_cups "$tmp/fallback.pdf" >>"$tmp/a"
  through_cups "$tmp/ours.pdf" >>"$tmp/b"
done
a=$(median <"$tmp/a")
b=$(median <"$tmp/b")
awk -v a="$a" -v b="$b" -v n="$runs" 'BEGIN {
  printf "%-9s %6d %9.3f %11.3f %7.2f   (without Liberation Sans s, with it s; medians of %d)\n", "cups-ps", 1000, a, b, (b > 0 ? a / b : 0), n }'
