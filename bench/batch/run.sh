#!/usr/bin/env bash
# The whole command line for a CSV file, as users run it, on distinct notes (every row its own
# payee, maker, documents, amount, due date and address):
#  - time: `--pdf` on 1,000 rows side by side with reportlab drawing the same 1,000 pages
#    (notes_reportlab.py), the two in turn RUNS times, the median of the ratios of each pair
#    (target: at most 0.75);
#  - memory: peak resident memory of `--pdf` at 1,000 and at 10,000 rows, in turn three times,
#    with the register and without it (--sem-registro), the ratio of the medians
#    10,000 / 1,000 (target: within 1.25).
# Each run records in an empty register of its own, never the user's. Never fails on a figure.
# Usage: bench/batch/run.sh [build dir] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
runs=${2:-7}
program="$build/notapromissoria"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/runtime"

make_csv() { # rows -> file
  /usr/bin/python3 - "$1" "$2" <<'EOF'
import datetime, sys
def digits(base, weights_list):
    d = [int(c) for c in base]
    for weights in weights_list:
        r = sum(a * b for a, b in zip(d, weights)) % 11
        d.append(0 if r < 2 else 11 - r)
    return ''.join(map(str, d))
def cpf(n):
    s = digits(f'{n:09d}', [range(10, 1, -1), range(11, 1, -1)])
    return f'{s[:3]}.{s[3:6]}.{s[6:9]}-{s[9:]}'
def cnpj(n):
    s = digits(f'{n:08d}0001', [[5,4,3,2,9,8,7,6,5,4,3,2], [6,5,4,3,2,9,8,7,6,5,4,3,2]])
    return f'{s[:2]}.{s[2:5]}.{s[5:8]}/{s[8:12]}-{s[12:]}'
count, path = int(sys.argv[1]), sys.argv[2]
cities = ['Anápolis', 'Goiânia', 'São Paulo', 'Brasília', 'Ribeirão Preto', 'Uberlândia', 'Florianópolis']
with open(path, 'w', encoding='utf-8', newline='') as out:
    out.write('numero;vencimento;cidade;estado;emissor;cnpj;emitente;cpf;valor;endereco\r\n')
    for i in range(1, count + 1):
        due = datetime.date(2027, 1, 1) + datetime.timedelta(days=i % 900)
        out.write(f'N-{i:05d};{due:%d/%m/%Y};{cities[i % 7]};GO;Loja {i:05d} Comércio Ltda;{cnpj(10000000 + i)};'
                  f'Cliente {i:05d} da Silva;{cpf(100000000 + 7 * i)};{i * 7 % 99999 + 1},{i % 100:02d};'
                  f'"Rua {i:05d}, {i % 900}\r\nBairro {i % 300}"\r\n')
EOF
}
make_csv 1000 "$tmp/n1000.csv"
make_csv 10000 "$tmp/n10000.csv"

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# ours CSV [options...]: one run in an empty register; prints "seconds kib".
ours() {
  local csv=$1
  shift
  rm -rf "$tmp/out.pdf" "$tmp/data"
  env -u DISPLAY -u WAYLAND_DISPLAY LANG=pt_BR.UTF-8 XDG_RUNTIME_DIR="$tmp/runtime" \
    XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" \
    /usr/bin/time -f '%e %M' -o "$tmp/time" "$program" --pdf "$tmp/out.pdf" "$@" "$csv" >/dev/null 2>"$tmp/err"
  cat "$tmp/time"
}
reportlab() {
  /usr/bin/time -f '%e %M' -o "$tmp/time" /usr/bin/python3 "$here/notes_reportlab.py" "$1" "$tmp/rl.pdf"
  cat "$tmp/time"
}

ours "$tmp/n1000.csv" >/dev/null # warm the caches of both
reportlab "$tmp/n1000.csv" >/dev/null
: >"$tmp/ratios"
: >"$tmp/ours"
: >"$tmp/theirs"
for ((r = 0; r < runs; r++)); do
  read -r a _ < <(ours "$tmp/n1000.csv")
  read -r b _ < <(reportlab "$tmp/n1000.csv")
  echo "$a" >>"$tmp/ours"
  echo "$b" >>"$tmp/theirs"
  awk -v a="$a" -v b="$b" 'BEGIN {printf "%.4f\n", a / b}' >>"$tmp/ratios"
done
echo "--pdf on 1,000 distinct rows against reportlab drawing the same pages, $runs pairs"
printf '  this program %.2f s, reportlab %.2f s (medians); ratio %.2f (median of pairs, target at most 0.75)\n' \
  "$(median <"$tmp/ours")" "$(median <"$tmp/theirs")" "$(median <"$tmp/ratios")"

echo "peak memory of --pdf, 1,000 and 10,000 distinct rows (target: within 1.25)"
for options in "" "--sem-registro"; do
  : >"$tmp/small"
  : >"$tmp/large"
  for ((i = 0; i < 3; i++)); do
    # shellcheck disable=SC2086
    ours "$tmp/n1000.csv" $options | cut -d' ' -f2 >>"$tmp/small"
    # shellcheck disable=SC2086
    ours "$tmp/n10000.csv" $options | cut -d' ' -f2 >>"$tmp/large"
  done
  small=$(median <"$tmp/small")
  large=$(median <"$tmp/large")
  printf '  %-16s %6.1f MiB, %6.1f MiB: ratio %.2f\n' "${options:-with register}" "$(awk -v k="$small" 'BEGIN {print k / 1024}')" \
    "$(awk -v k="$large" 'BEGIN {print k / 1024}')" "$(awk -v a="$large" -v b="$small" 'BEGIN {print a / b}')"
done
