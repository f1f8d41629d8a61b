#!/bin/sh
# `cmake --install` puts the program where the desktop finds it: the executable with its plugins and shipped
# folder, a launcher, a desktop entry and an icon; the launcher starts it on the user's data folder.
set -eu
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "$*" >&2; exit 1; }
lib="$prefix/lib/slipwright"
[ -x "$lib/slipwright" ] || fail "no executable in $lib"
[ -f "$lib/plugins/slipwright_http.so" ] || fail "no HTTP plugin"
[ -f "$lib/shipped/Data/EPData.ini" ] || fail "no shipped database"
[ -x "$prefix/bin/slipwright" ] || fail "no launcher"
entry="$prefix/share/applications/slipwright.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'Name=棠鹭票据打印' "$entry" || fail "entry name"
grep -qx 'Categories=Office;Finance;' "$entry" || fail "entry categories"
grep -qx "Exec=$prefix/bin/slipwright" "$entry" || fail "entry command: $(grep Exec "$entry")"
grep -qx 'Icon=slipwright' "$entry" || fail "entry icon"
[ -f "$prefix/share/icons/hicolor/scalable/apps/slipwright.svg" ] || fail "no icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "entry does not validate"
fi
# Started from the menu, the program fills the user's data folder, not its own.
home="$prefix/home"
mkdir -p "$home"
env -u SLIPWRIGHT_HOME HOME="$home" XDG_DATA_HOME="$home/data" QT_QPA_PLATFORM=offscreen \
  timeout 20 "$prefix/bin/slipwright" >/dev/null 2>&1 || true
[ -f "$home/data/slipwright/Data/EPData.ini" ] || fail "the launcher did not start on the user's data folder"
[ ! -e "$lib/Data" ] || fail "the program wrote into its install folder"
echo "installed under $prefix with its desktop entry"
