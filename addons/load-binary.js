'use strict';
// Finds and loads an addon's binary. Every addon package carries this file
// beside its index.js (in the repository as a link to addons/load-binary.js).
//
// Places, in order:
//   1. <package>/prebuilds/<platform>-<arch>/<name>.node, the binary a packed
//      package ships for this platform and architecture;
//   2. <build>/<buildSubdir>/<name>.node in the repository's build tree, where
//      <build> is VANTORA_BUILD_DIR or, for a package folder that sits in the
//      repository's addons/ folder, <repo>/build.
// A binary that exists but fails to load (a library it needs is missing, say)
// counts as a failure of that place, and the next one is tried. When none
// loads, the Error names the platform, the architecture and every place with
// what went wrong there.
const fs = require('fs');
const path = require('path');

function buildTreeOf(packageDir) {
  if (process.env.VANTORA_BUILD_DIR) return path.resolve(process.env.VANTORA_BUILD_DIR);
  if (path.basename(path.dirname(packageDir)) === 'addons') return path.join(packageDir, '..', '..', 'build');
  return null;
}

function loadBinary(packageDir, name, buildSubdir) {
  const target = `${process.platform}-${process.arch}`;
  const places = [path.join(packageDir, 'prebuilds', target, `${name}.node`)];
  const buildDir = buildTreeOf(packageDir);
  if (buildDir) places.push(path.join(buildDir, buildSubdir, `${name}.node`));

  const failures = [];
  for (const file of places) {
    if (!fs.existsSync(file)) {
      failures.push(`${file}: not found`);
      continue;
    }
    try {
      return require(file);
    } catch (error) {
      failures.push(`${file}: ${error.message}`);
    }
  }
  if (!buildDir) failures.push('the build tree: VANTORA_BUILD_DIR is not set');
  throw new Error(`${name}: no binary for ${target} could be loaded. `
    + `Looked in:\n  ${failures.join('\n  ')}`);
}

module.exports = loadBinary;
