#!/bin/bash
# One simulated activation: the service answers half a second after the
# request with "completed"; the tool prints its line and exits 0.
set -u
build=${VANTORA_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build}
sim=$build/camera-installer/lensbridge-setup-sim

echo "\$ lensbridge-setup-sim --answer 0.5:finish:0"
"$sim" --answer 0.5:finish:0
echo "exit status: $?"

echo "\$ lensbridge-setup-sim --answer 0.3:fail:4:Extension not found -- --deactivate"
"$sim" --answer '0.3:fail:4:Extension not found' -- --deactivate
echo "exit status: $?"
