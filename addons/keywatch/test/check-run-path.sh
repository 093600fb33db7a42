#!/bin/bash
# The addon finds libuiohook beside itself: its run path is exactly $ORIGIN
# and the library sits in the same folder.
set -euo pipefail
addon=$1
dir=$(dirname "$addon")
runpath=$(readelf -d "$addon" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p; s/.*(RPATH).*\[\(.*\)\]/\1/p')
if [[ $runpath != '$ORIGIN' ]]; then
  echo "run path of $addon is '$runpath', expected '\$ORIGIN'" >&2
  exit 1
fi
needed=$(readelf -d "$addon" | sed -n 's/.*(NEEDED).*\[\(libuiohook[^]]*\)\]/\1/p')
if [[ -z $needed || ! -e $dir/$needed ]]; then
  echo "libuiohook ('$needed') is not needed by or not beside $addon" >&2
  exit 1
fi
