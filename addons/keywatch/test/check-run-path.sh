#!/bin/bash
# The addon finds libuiohook beside itself: its run path is exactly $ORIGIN,
# as DT_RPATH (searched before LD_LIBRARY_PATH, unlike DT_RUNPATH), and the
# library sits in the same folder.
set -euo pipefail
addon=$1
dir=$(dirname "$addon")
rpath=$(readelf -d "$addon" | sed -n 's/.*(RPATH).*\[\(.*\)\]/\1/p')
runpath=$(readelf -d "$addon" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
if [[ $rpath != '$ORIGIN' || -n $runpath ]]; then
  echo "$addon has RPATH '$rpath' and RUNPATH '$runpath', expected RPATH '\$ORIGIN' alone" >&2
  exit 1
fi
needed=$(readelf -d "$addon" | sed -n 's/.*(NEEDED).*\[\(libuiohook[^]]*\)\]/\1/p')
if [[ -z $needed || ! -e $dir/$needed ]]; then
  echo "libuiohook ('$needed') is not needed by or not beside $addon" >&2
  exit 1
fi
