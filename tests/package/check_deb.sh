#!/usr/bin/env bash
# Builds the Debian packages as scripts/package builds them, twice, from two copies of the
# source tree at two different paths, by two builders (names, umask 022 and 002, time zones,
# locales, clocks), and checks them as Debian's tools and a user's system meet them: the two builds
# byte for byte the same but each one's Maintainer field; the modes by rule; lintian (no
# error; only the warnings listed in lintian-allowed); the files, the fields, the maintainer
# and the changelog as written; a version bump in a copy reaching every text naming it; no
# placeholder address or build path anywhere; hardening-check and no RUNPATH on both ELF
# files; the debug symbols package matching the shipped binaries' build ids, compressed, and
# read by gdb; the desktop entry and the AppStream metadata as a software centre validates
# them; the manual page; and the program extracted into a throw-away root without
# /usr/share/doc starting under Xvfb and showing its window, and writing a PDF.
# Usage: check_deb.sh SOURCEDIR WORKDIR VERSION
set -euo pipefail
source=$1 work=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/xsession.sh"
app=
builds=()
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  for pid in "${builds[@]}"; do kill "$pid" 2>/dev/null || true; done
  x_cleanup
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Whether a file's ELF section table names a section. readelf's listing is read whole: under
# pipefail, `readelf | grep -q` fails whenever grep stops before readelf has written its last
# line (SIGPIPE), which a busy machine makes likely. A debug file's program headers point at
# sections it keeps empty (.interp), which readelf reports on standard error; that is no fault.
has_section() { local sections; sections=$(LC_ALL=C readelf -SW "$1" 2>/dev/null); [[ "$sections" == *" $2 "* ]]; }

rm -rf "$work" && mkdir -p "$work"

# The source tree as it stands (tracked files and new ones, not what git ignores), copied to
# two places of different depth and name, as two clones would be, made at different times.
copies=("$work/one/notapromissoria" "$work/two/other place/nota-copy")
for copy in "${copies[@]}"; do
  mkdir -p "$copy"
  if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$source" ls-files -z --cached --others --exclude-standard |
      (cd "$source" && tar --null -T - -cf -) | tar -xf - -C "$copy"
  else
    (cd "$source" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$copy"
  fi
done
find "${copies[0]}" -exec touch -h {} +
find "${copies[1]}" -exec touch -h -d '2001-09-09 01:46:40 UTC' {} +
if epoch=$(git -C "$source" log -1 --format=%ct 2>/dev/null) && [ -n "$epoch" ]; then
  export SOURCE_DATE_EPOCH=$epoch
else
  SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*  \([A-Z][a-z][a-z], .*\)$/\1/p' "$source/packaging/changelog" | head -n 1)" +%s)
  export SOURCE_DATE_EPOCH
fi

# Two builders, as their environments name them (test domains, never shipped), under two
# umasks, time zones and locales, the second 400 days later (faketime). Both builds at once, each with half the processors.
builders=("Maria Souza <maria@notas.test>" "João Lima <joao@notas.test>")
maintainer=${builders[0]}
export CMAKE_BUILD_PARALLEL_LEVEL=$((($(nproc) + 1) / 2))
(cd "${copies[0]}" && umask 022 && DEBFULLNAME="Maria Souza" DEBEMAIL="maria@notas.test" \
  TZ=UTC LC_ALL=C.UTF-8 scripts/package) >"${copies[0]}.log" 2>&1 &
builds+=($!)
(cd "${copies[1]}" && umask 002 && env -u DEBFULLNAME DEBEMAIL="${builders[1]}" \
  TZ=America/Sao_Paulo LC_ALL=C faketime -f '+400d' scripts/package) >"${copies[1]}.log" 2>&1 &
builds+=($!)
for i in "${!builds[@]}"; do
  wait "${builds[$i]}" || { tail -n 40 "${copies[$i]}.log"; fail "scripts/package in ${copies[$i]}"; }
done
builds=()

packages=$(cd "${copies[0]}/build-deb/package" && ls ./*.deb | sed 's|^\./||')
[ "$(echo "$packages" | wc -l)" -eq 2 ] || fail "two packages expected: $packages"
deb=${copies[0]}/build-deb/package/notapromissoria_${version}-1_$(dpkg --print-architecture).deb
dbgsym=${copies[0]}/build-deb/package/notapromissoria-dbgsym_${version}-1_$(dpkg --print-architecture).deb
[ -f "$deb" ] && [ -f "$dbgsym" ] || fail "packages: $packages"
echo "packages: $(echo $packages)"

# Reproducible: the same bytes from the other copy but the Maintainer field, each builder's
# own; else which files differ.
for name in $packages; do
  for i in 0 1; do
    unpacked=$work/same/$i/$name && mkdir -p "$unpacked"
    (cd "$unpacked" && ar x "${copies[$i]}/build-deb/package/$name" && mkdir control &&
      tar -xf control.tar.* -C control && rm control.tar.*)
    [ "$(dpkg-deb --field "${copies[$i]}/build-deb/package/$name" Maintainer)" = "${builders[$i]}" ] ||
      fail "$name of builder $i is not maintained by ${builders[$i]}"
    sed -i '/^Maintainer: /d' "$unpacked/control/control"
  done
  if ! diff -r "$work/same/0/$name" "$work/same/1/$name"; then
    for i in 0 1; do
      mkdir -p "$work/differ/$i" && dpkg-deb -R "${copies[$i]}/build-deb/package/$name" "$work/differ/$i/$name"
    done
    diff -rq "$work/differ/0/$name" "$work/differ/1/$name" || true
    fail "$name differs between the two builds"
  fi
done

# The modes by rule, whoever built: directories 0755, the program 0755, every other file 0644.
for name in $packages; do
  dpkg-deb --contents "${copies[1]}/build-deb/package/$name" | awk '{print $1, $6}' |
    while read -r mode path; do
      case "$mode $path" in
        "drwxr-xr-x "*/ | "lrwxrwxrwx "*) ;;
        "-rwxr-xr-x ./usr/bin/"*) ;;
        "-rw-r--r-- "*) [[ "$path" != ./usr/bin/* ]] || fail "$name: $mode $path" ;;
        *) fail "$name: $mode $path" ;;
      esac
    done
done

# lintian: errors fail; a warning not listed (with its reason) in lintian-allowed fails too.
lintian --tag-display-limit 0 "$deb" "$dbgsym" >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
grep -q '^E: ' "$work/lintian.txt" && fail "lintian reports errors"
while read -r line; do
  tag=$(echo "$line" | awk '{print $3}')
  grep -v "^#" "$here/lintian-allowed" | grep -xF "$tag" >/dev/null || fail "lintian warning not allowed: $line"
done < <(grep '^W: ' "$work/lintian.txt" || true)

root=$work/root debug=$work/debug
dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$dbgsym" "$debug"

# The files the package holds, the README's pictures beside it.
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents.txt"
for f in /usr/bin/notapromissoria \
  /usr/lib/"$(dpkg-architecture -qDEB_HOST_MULTIARCH)"/notapromissoria/libnotapromissoria-preview.so \
  /usr/share/applications/notapromissoria.desktop \
  /usr/share/icons/hicolor/scalable/apps/notapromissoria.svg \
  /usr/share/icons/hicolor/16x16/apps/notapromissoria.png \
  /usr/share/icons/hicolor/48x48/apps/notapromissoria.png \
  /usr/share/icons/hicolor/256x256/apps/notapromissoria.png \
  /usr/share/metainfo/notapromissoria.metainfo.xml \
  /usr/share/man/man1/notapromissoria.1.gz \
  /usr/share/doc/notapromissoria/copyright \
  /usr/share/doc/notapromissoria/changelog.Debian.gz \
  /usr/share/doc/notapromissoria/README.md; do
  grep -qx "$f" "$work/contents.txt" || fail "package lacks $f"
done
grep -v '^/usr/' "$work/contents.txt" | grep -v '^/$' && fail "package installs outside /usr"
readme=$root/usr/share/doc/notapromissoria/README.md
pictures=$(grep -o '](docs/[^)]*)' "$readme" | sed 's/^](//; s/)$//')
[ -n "$pictures" ] || fail "the README links no pictures"
for picture in $pictures; do
  [ -s "$(dirname "$readme")/$picture" ] || fail "the installed README links $picture, which is not installed"
done

# Its fields: the version, the libraries found by dpkg-shlibdeps and the plugins and fonts;
# the maintainer named by the environment, and no home page while none is given.
field() { dpkg-deb --field "$1" "$2"; }
[ "$(field "$deb" Version)" = "$version-1" ] || fail "version $(field "$deb" Version), not $version-1"
depends=$(field "$deb" Depends) recommends=$(field "$deb" Recommends)
for p in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libqt6sql6-sqlite fonts-liberation2; do
  [[ ", $depends," == *", $p"[\ ,]* ]] || fail "Depends lacks $p: $depends"
done
# The X11 platform plugin (libqxcb.so) is libqt6gui6's; qt6-qpa-plugins holds others. The
# window's icon is PNG: no SVG engine.
for p in qt6-qpa-plugins libqt6svg6; do
  [[ ", $depends," != *", $p"[\ ,]* ]] || fail "Depends on $p: $depends"
done
for p in libqt6sql6-psql qt6-translations-l10n; do
  [[ ", $recommends," == *", $p"[\ ,]* ]] || fail "Recommends lacks $p: $recommends"
done
for package in "$deb" "$dbgsym"; do
  [ "$(field "$package" Maintainer)" = "$maintainer" ] || fail "maintainer $(field "$package" Maintainer)"
done
[ -z "$(field "$deb" Homepage)" ] || fail "a home page nobody gave: $(field "$deb" Homepage)"
# The changelog is history: installed as written, each entry with its own signature.
zcat "$root/usr/share/doc/notapromissoria/changelog.Debian.gz" | cmp - "$source/packaging/changelog" ||
  fail "the installed changelog is not packaging/changelog"
# Without DEBFULLNAME and DEBEMAIL the package names no one, and no domain.
neutral=$work/neutral
env -u DEBFULLNAME -u DEBEMAIL -u NAME cmake -S "${copies[0]}" -B "$neutral" -DBUILD_TESTING=OFF >/dev/null
unnamed=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_MAINTAINER "\(.*\)")$/\1/p' "$neutral/CPackConfig.cmake")
[[ "$unnamed" =~ ^[^@\<]+\ \<[^@]+@localhost\>$ ]] || fail "unnamed maintainer: $unnamed"

# A new version is one new changelog entry, signed by whoever builds: every text naming the
# version or its date follows it, and the older entry keeps its signature.
bump=$work/bump/notapromissoria
mkdir -p "$bump" && (cd "${copies[0]}" && tar --exclude=./build-deb -cf - .) | tar -xf - -C "$bump"
{ printf 'notapromissoria (%s-1) unstable; urgency=medium\n\n  * A new version, for the test.\n\n' 9.8
  printf ' -- @NP_MAINTAINER@  Tue, 02 Mar 2032 10:00:00 +0000\n\n'
  cat "$source/packaging/changelog"; } >"$bump/packaging/changelog"
DEBFULLNAME="Maria Souza" DEBEMAIL="maria@notas.test" cmake -S "$bump" -B "$bump/build" -G Ninja \
  -DBUILD_TESTING=OFF >/dev/null || fail "configure with version 9.8"
out=$bump/build
grep -qx 'set(CPACK_PACKAGE_VERSION "9.8")' "$out/CPackConfig.cmake" || fail "package version after the bump"
grep -qx '.TH NOTAPROMISSORIA 1 "2032-03-02" "notapromissoria 9.8" "User Commands"' "$out/packaging/notapromissoria.1" ||
  fail "manual page header after the bump: $(head -n 1 "$out/packaging/notapromissoria.1")"
releases=$(grep -o '<release version="[^"]*" date="[^"]*">' "$out/packaging/notapromissoria.metainfo.xml" | tr '\n' ' ')
[[ "$releases" == '<release version="9.8" date="2032-03-02"> <release version="'"$version"'" '* ]] ||
  fail "AppStream releases after the bump: $releases"
grep -q 'kVersion\[\] = "9.8";' "$out/src/desktop/version.h" || fail "about box version after the bump"
grep -q 'NP_VERSION=\\"9.8\\"' "$out/build.ninja" || fail "the program's --version after the bump"
[ "$(grep -c '^ -- ' "$out/packaging/changelog")" -eq "$(($(grep -c '^ -- ' "$source/packaging/changelog") + 1))" ] ||
  fail "changelog entries after the bump"
[ "$(grep -m 1 '^ -- ' "$out/packaging/changelog")" = " -- $maintainer  Tue, 02 Mar 2032 10:00:00 +0000" ] ||
  fail "the new entry is not signed by its builder"
[ "$(tail -n +7 "$out/packaging/changelog")" = "$(cat "$source/packaging/changelog")" ] ||
  fail "the bump re-signed the older entries"
# An older entry left unsigned is refused.
sed -i '$s/^ -- .*>  / -- @NP_MAINTAINER@  /' "$bump/packaging/changelog"
cmake -S "$bump" -B "$bump/build" >"$work/bump.log" 2>&1 && fail "an older entry signed by the builder was taken"
grep -q 'is history and must keep its own signature' "$work/bump.log" || { cat "$work/bump.log"; fail "bump"; }

# No placeholder address, site or id, and no build path, in any file of either package.
control=$work/control && mkdir -p "$control" && dpkg-deb -e "$deb" "$control/main" && dpkg-deb -e "$dbgsym" "$control/dbgsym"
zcat "$root"/usr/share/man/man1/notapromissoria.1.gz "$root"/usr/share/doc/notapromissoria/changelog.Debian.gz >"$work/unpacked.txt"
if grep -rlaiE 'example\.(org|com|net)|\.example\b' "$root" "$control" "$work/unpacked.txt"; then
  fail "a placeholder address in the package"
fi
for copy in "${copies[@]}" "$source"; do
  grep -rlaF "$copy" "$root" "$debug" "$control" && fail "the build path $copy in the package"
done

# Hardened: no "no" from hardening-check. Control-flow protection is left out of the check:
# bookworm's own start files carry no IBT/SHSTK property, so no program linked on it can.
program=$root/usr/bin/notapromissoria
module=$(find "$root/usr/lib" -name libnotapromissoria-preview.so)
status=0
hardening-check --nocfprotection "$program" "$module" >"$work/hardening.txt" 2>&1 || status=$?
cat "$work/hardening.txt"
# A shared library is no executable: its "PIE: no, regular shared library (ignored)" is none.
grep ': no' "$work/hardening.txt" | grep -v '(ignored)$' && fail "hardening-check"
[ "$status" -eq 0 ] || fail "hardening-check exits with $status"
grep -q 'Stack protected: yes' "$work/hardening.txt" || fail "no stack protector"

# Debug symbols apart: the shipped binaries stripped, their debug files under
# /usr/lib/debug/.build-id/ in the dbgsym package by their build ids.
build_id() { LC_ALL=C readelf -n "$1" 2>/dev/null | sed -n 's/^ *Build ID: *//p'; }
ids=()
for elf in "$program" "$module"; do
  has_section "$elf" .debug_info && fail "$elf is not stripped"
  id=$(build_id "$elf")
  [ -n "$id" ] || fail "$elf has no build id"
  file=$debug/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
  [ -s "$file" ] || fail "no debug file for $elf ($id)"
  [ "$(build_id "$file")" = "$id" ] || fail "$file is not the debug file of $elf"
  has_section "$file" .debug_info || fail "$file holds no debug information"
  # Compressed as dh_strip compresses them: every .debug_* section flagged C (SHF_COMPRESSED).
  plain=$(LC_ALL=C readelf -SW "$file" 2>/dev/null | awk '{sub(/^ *\[ *[0-9]+\] /, "")} $1 ~ /^\.debug_/ && $(NF-3) !~ /C/ {print $1}')
  [ -z "$plain" ] || fail "$file: uncompressed debug sections: $plain"
  LC_ALL=C readelf -d "$elf" >"$work/dynamic.txt"
  grep -E 'RUNPATH|RPATH' "$work/dynamic.txt" && fail "$elf has a run path"
  ids+=("$id")
done
[ "$(field "$dbgsym" Build-Ids | tr ' ' '\n' | sort)" = "$(printf '%s\n' "${ids[@]}" | sort)" ] ||
  fail "Build-Ids $(field "$dbgsym" Build-Ids), binaries ${ids[*]}"
[ "$(readlink "$debug/usr/share/doc/notapromissoria-dbgsym")" = notapromissoria ] || fail "dbgsym documentation link"
# gdb reads the compressed debug files by build id: source lines for the program and module.
for what in "$program main" "$module np_preview_module"; do
  set -- $what
  gdb -batch -nx -iex "set debug-file-directory $debug/usr/lib/debug" -ex "info line $2" "$1" >"$work/gdb.txt" 2>&1
  grep -E '^Line [0-9]+ of "[^"]+\.cpp"' "$work/gdb.txt" >/dev/null || { cat "$work/gdb.txt"; fail "gdb reads no lines for $1"; }
done

# The desktop entry, and the installed tree as a software centre reads it: the metainfo with
# its desktop entry and icon, any address in it fetched. The tags allowed are listed, each
# with its reason, in appstream-allowed.
desktop-file-validate "$root/usr/share/applications/notapromissoria.desktop" || fail "desktop entry"
overrides=()
while read -r tag; do overrides+=("--override=$tag=info"); done < <(grep -v '^#' "$here/appstream-allowed")
appstreamcli validate-tree --explain "${overrides[@]}" "$root" || fail "AppStream metadata"
appstreamcli validate --no-net --pedantic "${overrides[@]}" "$root"/usr/share/metainfo/notapromissoria.metainfo.xml ||
  fail "AppStream metadata, pedantic"

LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/notapromissoria.1.gz" \
  2>"$work/man-warnings.txt" >"$work/man.txt"
[ -s "$work/man-warnings.txt" ] && { cat "$work/man-warnings.txt"; fail "manual page warnings"; }
for option in --pdf --por-pagina --imprimir --impressora --help --version notapromissoria.conf; do
  grep -q -- "$option" "$work/man.txt" || fail "manual page lacks $option"
done

# The extracted program, with a fresh home and without /usr/share/doc (Debian lets an
# administrator remove it; the help is inside the program), shows its window.
rm -rf "$root/usr/share/doc"
start_x "$work/x"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"
"$program" >"$work/program.log" 2>&1 &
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
FONTCONFIG_FILE=$here/../desktop/no-liberation.conf "$program" >"$work/program2.log" 2>&1 &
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
# The command line as cron runs it: a PDF of one note due in a month.
due=$(date -d '+30 days' +%d/%m/%Y)
printf 'Número,Vencimento,Cidade,Estado,Emissor,CNPJ,Emitente,CPF,Valor,Endereço\n' >"$work/notas.csv"
printf '1,%s,Anápolis,GO,Calçados São João Ltda,11.222.333/0001-81,José da Conceição,529.982.247-25,"1.234,56",Rua A\n' "$due" >>"$work/notas.csv"
env -i HOME="$HOME" PATH=/usr/bin:/bin "$program" --pdf "$work/nota.pdf" --sem-registro "$work/notas.csv" ||
  fail "--pdf from the package"
[ "$(head -c 5 "$work/nota.pdf")" = "%PDF-" ] || fail "--pdf wrote no PDF"
echo "package: 1 passed, 0 failed"
