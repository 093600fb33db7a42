#!/bin/bash
# Set-up (as scripts/setup.sh), then a short demo of every deliverable built:
# each component's demo.sh, in the order below.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
source scripts/lib.sh
set_up_normal_build

for dir in addons/faultguard addons/faceprobe addons/typecatalog addons/keywatch \
           camera-installer camera-extension; do
  if [[ -x $dir/demo.sh ]]; then
    log "demo: $dir"
    "$dir/demo.sh"
  fi
done
