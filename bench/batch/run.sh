#!/usr/bin/env bash
# The whole command line for a CSV file, as users run it: process start to PDF written, for
# 1,000 rows at one and at two notes per page and for one row (the fixed cost of starting),
# median of RUNS runs each; prints wall time, time per note beyond the fixed cost, peak
# memory and the PDF's size. Each run records its notes in an empty register of its own, never
# the user's. Never fails on time. Usage: bench/batch/run.sh [build dir] [runs]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-7}
program="$build/notapromissoria"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

make_csv() { # rows -> file
  {
    printf 'numero;vencimento;cidade;estado;emissor;cnpj;emitente;cpf;valor;endereco\r\n'
    for ((i = 1; i <= $1; i++)); do
      printf 'N-%04d;%02d/%02d/2027;Anápolis;GO;Loja Central Ltda;12.345.678/0001-90;Cliente %04d;123.456.789-09;%d,%02d;"Rua %04d, 10\r\nCentro"\r\n' \
        "$i" $((i % 28 + 1)) $((i % 12 + 1)) "$i" "$i" $((i % 100)) "$i"
    done
  } >"$2"
}
make_csv 1000 "$tmp/n1000.csv"
make_csv 1 "$tmp/n1.csv"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
measure() { # csv per-page -> "microseconds kib bytes" (medians)
  : >"$tmp/runs"
  for ((r = 0; r < runs; r++)); do
    # A register of its own, empty at each run: the user's would grow with every run.
    rm -rf "$tmp/out.pdf" "$tmp/data"
    local start end
    start=$(date +%s%N)
    # The command records its notes: in a register of the benchmark's own.
    env -u DISPLAY -u WAYLAND_DISPLAY LANG=pt_BR.UTF-8 XDG_RUNTIME_DIR="$tmp" \
      XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" \
      /usr/bin/time -f %M -o "$tmp/rss" "$program" --pdf "$tmp/out.pdf" --por-pagina "$2" "$1" >/dev/null
    end=$(date +%s%N)
    echo "$(((end - start) / 1000)) $(tail -n 1 "$tmp/rss") $(stat -c %s "$tmp/out.pdf")" >>"$tmp/runs"
  done
  echo "$(cut -d' ' -f1 "$tmp/runs" | median) $(cut -d' ' -f2 "$tmp/runs" | median) $(cut -d' ' -f3 "$tmp/runs" | median)"
}

read -r one_us one_kib one_bytes < <(measure "$tmp/n1.csv" 1)
read -r k1_us k1_kib k1_bytes < <(measure "$tmp/n1000.csv" 1)
read -r k2_us k2_kib k2_bytes < <(measure "$tmp/n1000.csv" 2)
awk -v n="$runs" -v o="$one_us" -v om="$one_kib" -v a="$k1_us" -v am="$k1_kib" -v ab="$k1_bytes" \
    -v b="$k2_us" -v bm="$k2_kib" -v bb="$k2_bytes" 'BEGIN {
  printf "--pdf, median of %d runs (target: 1,000 rows under 600 ms)\n", n
  printf "  1 row:                     %7.1f ms, peak %.1f MiB\n", o/1000, om/1024
  printf "  1,000 rows, 1 per page:    %7.1f ms, %.3f ms per note beyond 1 row, peak %.1f MiB, PDF %.2f MB\n", a/1000, (a-o)/1000/999, am/1024, ab/1e6
  printf "  1,000 rows, 2 per page:    %7.1f ms, %.3f ms per note beyond 1 row, peak %.1f MiB, PDF %.2f MB\n", b/1000, (b-o)/1000/999, bm/1024, bb/1e6 }'
