#!/bin/sh
# The program must not link Qt WebEngine or Qt Network, directly or through another library: the service
# panel's browser and the HTTP transport are plugins loaded on demand.
set -eu
exe="$1"
status=0
for lib in webengine libQt6Network; do
  if readelf -d "$exe" | grep NEEDED | grep -i "$lib"; then
    echo "the executable names $lib among its libraries" >&2
    status=1
  fi
  if ldd "$exe" | grep -i "$lib"; then
    echo "the executable loads $lib at start" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "no Qt WebEngine and no Qt Network in $exe"
exit "$status"
