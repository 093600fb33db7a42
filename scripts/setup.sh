#!/bin/bash
# Installs what is missing (Debian packages, npm packages), then configures
# and builds the normal build in $VANTORA_BUILD_DIR (default: build/).
#
# Usage: scripts/setup.sh            normal build
# Environment:
#   VANTORA_BUILD_DIR   build folder of the normal build (default: <repo>/build)
#   JOBS                parallel build jobs (default: number of cores)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
source scripts/lib.sh

set_up_normal_build
