#!/bin/bash
# `npm run pack`: builds the addons' release binaries and writes one npm
# package tarball per addon (keywatch, typecatalog, faceprobe, faultguard)
# into dist/.
#
# The binaries are those of the normal build ($VANTORA_BUILD_DIR, default
# build/, RelWithDebInfo unless configured otherwise): the set-up installs
# what is missing and builds the four addons, and the tarballs get stripped
# copies. Apple binaries from the cross-build are added when build-macos*
# folders exist (see scripts/pack-addons.mjs).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
source scripts/lib.sh

install_apt_packages
install_npm_packages
log "building the addons in $BUILD_DIR"
if [[ ! -f $BUILD_DIR/build.ninja ]]; then
  configure_preset dev "$BUILD_DIR"
fi
cmake --build "$BUILD_DIR" --parallel "$JOBS" --target keywatch typecatalog faceprobe faultguard
log "packing into dist/"
node scripts/pack-addons.mjs --out "$ROOT/dist" "$@"
