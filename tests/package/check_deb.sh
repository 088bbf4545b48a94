#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it as a user's system would meet
# it: lintian (no error; only the warnings listed in lintian-allowed), the files it holds,
# its fields, its desktop entry and AppStream metadata, and the program extracted into a
# throw-away root starting under Xvfb and showing its window.
# Usage: check_deb.sh BUILDDIR WORKDIR VERSION
set -euo pipefail
build=$1 work=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/xsession.sh"
app=
cleanup() { [ -n "$app" ] && kill "$app" 2>/dev/null; x_cleanup; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work" && mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/notapromissoria_"$version"-*_*.deb)
echo "package: $(basename "$deb")"

# lintian: errors fail; a warning not listed (with its reason) in lintian-allowed fails too.
lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
grep -q '^E: ' "$work/lintian.txt" && fail "lintian reports errors"
while read -r line; do
  tag=$(echo "$line" | awk '{print $3}')
  grep -v "^#" "$here/lintian-allowed" | grep -qxF "$tag" || fail "lintian warning not allowed: $line"
done < <(grep '^W: ' "$work/lintian.txt" || true)

# The files the package holds.
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents.txt"
for f in /usr/bin/notapromissoria \
  /usr/share/applications/notapromissoria.desktop \
  /usr/share/icons/hicolor/scalable/apps/notapromissoria.svg \
  /usr/share/metainfo/org.example.notapromissoria.metainfo.xml \
  /usr/share/man/man1/notapromissoria.1.gz \
  /usr/share/doc/notapromissoria/copyright \
  /usr/share/doc/notapromissoria/changelog.Debian.gz \
  /usr/share/doc/notapromissoria/README.md; do
  grep -qx "$f" "$work/contents.txt" || fail "package lacks $f"
done
grep -v '^/usr/' "$work/contents.txt" | grep -v '^/$' && fail "package installs outside /usr"

# Its fields: the version, the libraries found by dpkg-shlibdeps and the plugins and fonts.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Version)" = "$version-1" ] || fail "version $(field Version), not $version-1"
depends=$(field Depends) recommends=$(field Recommends)
for p in libqt6widgets6 libqt6core6 libc6 qt6-qpa-plugins libqt6svg6 libqt6sql6-sqlite; do
  [[ ", $depends," == *", $p"[\ ,]* ]] || fail "Depends lacks $p: $depends"
done
for p in fonts-liberation2 libqt6sql6-psql qt6-translations-l10n; do
  [[ ", $recommends," == *", $p"[\ ,]* ]] || fail "Recommends lacks $p: $recommends"
done
[ -n "$(field Maintainer)" ] || fail "no maintainer"

root=$work/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/notapromissoria.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "AppStream metadata"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/notapromissoria.1.gz" \
  2>"$work/man-warnings.txt" >"$work/man.txt"
[ -s "$work/man-warnings.txt" ] && { cat "$work/man-warnings.txt"; fail "manual page warnings"; }
for option in --pdf --por-pagina --imprimir --impressora --help --version notapromissoria.conf; do
  grep -q -- "$option" "$work/man.txt" || fail "manual page lacks $option"
done

# The extracted program, with a fresh home, shows its window.
start_x "$work/x"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"
"$root/usr/bin/notapromissoria" >"$work/program.log" 2>&1 &
app=$!
wait_window "Emissão Nota Promissória" 30 >/dev/null || { cat "$work/program.log"; fail "no entry window"; }
# Nothing to tell on a complete system: no box (captioned with the application title).
sleep 1
xdotool search --onlyvisible --name "$(title_pattern "Emissão de Notas Promissórias")" >/dev/null 2>&1 &&
  fail "a box at start on a complete system"
kill -0 "$app" || fail "program ended"
kill "$app"; wait "$app" 2>/dev/null || true

# A damaged settings file and no Liberation fonts: the entry window, then one box for each;
# the program goes on once they are answered, with the damaged file set aside.
conf=$XDG_CONFIG_HOME/notapromissoria/notapromissoria.conf
mkdir -p "$(dirname "$conf")" && printf '[registro\ncaminho=x\n' >"$conf"
FONTCONFIG_FILE=$here/../desktop/no-liberation.conf "$root/usr/bin/notapromissoria" >"$work/program2.log" 2>&1 &
app=$!
wait_window "Emissão Nota Promissória" 30 >/dev/null || { cat "$work/program2.log"; fail "no entry window"; }
for what in "the settings" "the missing font"; do
  box=$(wait_window "Emissão de Notas Promissórias" 10) || fail "no box about $what"
  xdotool windowactivate --sync "$box" key Return
  for ((i = 0; i < 100; i++)); do
    [ "$(xdotool search --onlyvisible --name "$(title_pattern "Emissão de Notas Promissórias")" 2>/dev/null | head -n 1)" = "$box" ] || break
    sleep 0.05
  done
done
wait_gone "Emissão de Notas Promissórias" 10 || fail "a third box"
grep -qx "\[registro" "$conf.bak" || fail "the damaged settings file was not set aside"
sleep 0.3
kill -0 "$app" || fail "program ended after the box"
wait_window "Emissão Nota Promissória" 5 >/dev/null || fail "entry window gone after the box"
echo "package: 1 passed, 0 failed"
