#!/bin/bash
# Loads the crash-report module and shows what it exports (nothing).
cd "$(dirname "$0")"
node -e '
const faultguard = require(".");
console.log("faultguard loaded; own properties:", JSON.stringify(Reflect.ownKeys(faultguard)));
'
