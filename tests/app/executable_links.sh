#!/bin/sh
# The program must not link Qt WebEngine, directly or through another library: the service panel's browser
# is a plugin loaded on demand.
set -eu
exe="$1"
if readelf -d "$exe" | grep NEEDED | grep -i webengine; then
  echo "the executable names Qt WebEngine among its libraries" >&2
  exit 1
fi
if ldd "$exe" | grep -i webengine; then
  echo "the executable loads Qt WebEngine at start" >&2
  exit 1
fi
echo "no Qt WebEngine in $exe"
