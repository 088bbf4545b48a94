#!/bin/sh
# make-locales.sh DIR LOCALE...: compiles the real glibc locales named (as pt_BR.UTF-8) into
# DIR, for tests run with LOCPATH=DIR, as a user's desktop has them installed. Each is
# compiled once; later runs find it in place.
set -eu
dir=$1
shift
mkdir -p "$dir"
for name in "$@"; do
  [ -f "$dir/$name/LC_NUMERIC" ] && continue
  input=${name%%.*} charmap=${name#*.}
  rm -rf "$dir/$name.tmp"
  localedef -i "$input" -f "$charmap" "$dir/$name.tmp"
  rm -rf "$dir/$name"
  mv "$dir/$name.tmp" "$dir/$name"
done
# The check that the C library takes them: a decimal comma in pt_BR.
if [ -d "$dir/pt_BR.UTF-8" ]; then
  got=$(LOCPATH=$dir LC_ALL=pt_BR.UTF-8 /usr/bin/printf '%.1f' 1,5)
  [ "$got" = "1,5" ] || { echo "the C library does not read $dir/pt_BR.UTF-8 (got '$got')" >&2; exit 1; }
fi
