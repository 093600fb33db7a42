#!/bin/bash
# The module may depend on the system's C and C++ runtime libraries only.
set -u
file=$1
allowed='^(libc|libm|libstdc\+\+|libgcc_s|ld-linux[-a-z0-9_.]*)\.so'
status=0
while read -r lib; do
  if [[ $lib =~ $allowed ]]; then echo "ok: $lib"; else echo "unexpected dependency: $lib"; status=1; fi
done < <(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
exit $status
