'use strict';
// Loads the built module from the build tree (VANTORA_BUILD_DIR, default
// <repo>/build).
const path = require('path');

const buildDir = process.env.VANTORA_BUILD_DIR || path.join(__dirname, '..', '..', 'build');
module.exports = require(path.join(buildDir, 'addons', 'typecatalog', 'typecatalog.node'));
