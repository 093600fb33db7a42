#!/bin/bash
# check-addon-exports.sh FILE SYMBOL... : every SYMBOL is a defined dynamic
# symbol of FILE (as `nm -D --defined-only` lists it).
set -u
file=$1; shift
if [[ ! -f $file ]]; then echo "no such file: $file"; exit 1; fi
defined=$(nm -D --defined-only "$file" | awk '{print $NF}')
status=0
for sym in "$@"; do
  if grep -qx -- "$sym" <<<"$defined"; then
    echo "ok: $sym"
  else
    echo "missing export: $sym in $file"; status=1
  fi
done
exit $status
