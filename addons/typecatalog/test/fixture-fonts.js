'use strict';
// Points fontconfig at a private configuration listing only the fixture fonts
// (test/fixtures/fonts), with a cache folder of its own, and loads the addon.
// Must run before anything in the process loads fontconfig.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const fontsDir = path.join(__dirname, 'fixtures', 'fonts');

// Writes such a configuration, with extra elements added to it, into a new
// temporary folder that is removed when the process exits; returns its path.
function writeFixtureConfig(extra = '') {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'typecatalog-'));
  const conf = path.join(dir, 'fonts.conf');
  fs.writeFileSync(conf, `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>${fontsDir}</dir>
  <cachedir>${path.join(dir, 'cache')}</cachedir>
${extra}</fontconfig>
`);
  process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));
  return conf;
}

function loadWithFixtureFonts() {
  process.env.FONTCONFIG_FILE = writeFixtureConfig();
  return require('..');
}

module.exports = { fontsDir, writeFixtureConfig, loadWithFixtureFonts };
