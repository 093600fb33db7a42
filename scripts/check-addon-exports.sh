#!/bin/bash
# check-addon-exports.sh FILE SYMBOL... : FILE's defined dynamic symbols (as
# `nm -D --defined-only` lists them) are exactly the SYMBOLs: each of them
# is exported, and nothing else is.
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
while read -r sym; do
  [[ -z $sym ]] && continue
  if ! printf '%s\n' "$@" | grep -qx -- "$sym"; then
    echo "unexpected export: $sym in $file"; status=1
  fi
done <<<"$defined"
exit $status
