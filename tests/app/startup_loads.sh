#!/bin/sh
# A start-up loads only what its windows show: no print system (the printer list is read on first need),
# no spreadsheet writer (loaded by the first export), no Qt WebEngine (the service panel's plugin), no Qt
# Network nor the Kerberos and proxy libraries behind it (the HTTP plugin, loaded by the service check).
set -eu
exe="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
XDG_CONFIG_HOME="$home/config" SLIPWRIGHT_HOME="$home" SLIPWRIGHT_QUIT_WHEN_IDLE=1 QT_QPA_PLATFORM=offscreen LD_DEBUG=files \
  "$exe" >/dev/null 2>"$home/loader.log"
grep -q "file=.*libQt6Widgets" "$home/loader.log" || { echo "no loader trace from $exe" >&2; exit 1; }
status=0
for lib in libcupsprintersupport libcups.so libxlsxwriter libcrypto.so libQt6WebEngine libQt6Network \
    libgssapi_krb5 libproxy; do
  if grep "file=[^ ]*$lib" "$home/loader.log" | head -1 | grep .; then
    echo "the start-up loads $lib" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "the start-up of $exe loads none of the deferred libraries"
exit "$status"
