#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what the desktop needs to find there.
set -euo pipefail
build=$1 prefix=$2 moduledir=$3
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
desktop=$prefix/share/applications/notapromissoria.desktop
[ -x "$prefix/bin/notapromissoria" ] || { echo "program not installed"; exit 1; }
[ -s "$prefix/share/icons/hicolor/scalable/apps/notapromissoria.svg" ] || { echo "icon not installed"; exit 1; }
# The theme's PNG sizes, each drawn at its size.
for size in 16 22 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/notapromissoria.png
  # A PNG's width and height, big-endian, at bytes 16 to 23.
  dims=$(od -An -tx1 -j16 -N8 "$png" 2>/dev/null | tr -d ' \n')
  [ "$dims" = "$(printf '%08x%08x' "$size" "$size")" ] || { echo "no ${size}x$size icon ($png: $dims)"; exit 1; }
done
grep -qx 'Name=Emissão de Notas Promissórias' "$desktop" || { echo "desktop entry lacks its name"; exit 1; }
grep -qx 'Exec=notapromissoria' "$desktop" || { echo "desktop entry does not start the program"; exit 1; }
grep -qx 'Icon=notapromissoria' "$desktop" || { echo "desktop entry lacks the icon"; exit 1; }
# The window class the program sets, which ties its windows to the entry.
grep -qx 'StartupWMClass=notapromissoria' "$desktop" || { echo "desktop entry lacks the window class"; exit 1; }
# The preview module where the program looks for it, relative to its own folder.
[ -s "$prefix/bin/$moduledir/libnotapromissoria-preview.so" ] || { echo "preview module not installed in bin/$moduledir"; exit 1; }
echo "install: 1 passed, 0 failed"
