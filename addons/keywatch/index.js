'use strict';
// Loads the built addon from the build tree (VANTORA_BUILD_DIR, default
// <repo>/build). The addon sits in a folder of its own, beside the
// libuiohook it loads.
const path = require('path');

const buildDir = process.env.VANTORA_BUILD_DIR || path.join(__dirname, '..', '..', 'build');
module.exports = require(path.join(buildDir, 'addons', 'keywatch', 'keywatch', 'keywatch.node'));
