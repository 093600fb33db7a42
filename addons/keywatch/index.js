'use strict';
// The keywatch binary for this platform and architecture: from the package's
// prebuilds/ folder, else from the repository's build tree (VANTORA_BUILD_DIR,
// default <repo>/build). keywatch.node finds the libuiohook beside it through
// its run path ($ORIGIN, @loader_path on macOS).
module.exports = require('./load-binary.js')(__dirname, 'keywatch', 'addons/keywatch/keywatch');
