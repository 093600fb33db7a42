'use strict';
// The typecatalog binary for this platform and architecture: from the package's
// prebuilds/ folder, else from the repository's build tree (VANTORA_BUILD_DIR,
// default <repo>/build).
module.exports = require('./load-binary.js')(__dirname, 'typecatalog', 'addons/typecatalog');
