// The container app as the Apple build assembles and signs it, on the macOS
// cross-build (Zig over the stand-in SDK, one architecture) with a fake
// signing program (support/fake-codesign.mjs) that logs each call and seals
// bundles: what is signed, in which order, with which entitlements; that a
// version bump in package.json reaches both bundles and their seals with the
// next build; and the configurations that must fail at configure time.
// The build runs in a copy of the repository, whose package.json the version
// test changes. Skipped, saying why, when the cross-build's Zig is not
// installed (macos-cross-build/cross-build.sh installs it).
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { sealOf } from './support/fake-codesign.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const ROOT = path.join(HERE, '..', '..');
const FAKE_CODESIGN = path.join(HERE, 'support', 'fake-codesign.mjs');
const ZIG = path.join(ROOT, '.tools', 'zig', 'ziglang', 'zig');
const skip = fs.existsSync(ZIG) ? false
  : "the cross-build's Zig is not installed (macos-cross-build/cross-build.sh installs it)";

const TEAM = '7VXQ4R2M3K';
const APP_ID = 'com.vantora.studio';
const EXTENSION_ID = 'com.vantora.studio.lensbridge';
const DEVELOPER_ID = `Developer ID Application: Vantora Test (${TEAM})`;
const INSTALL_RIGHT = 'com.apple.developer.system-extension.install';
// Entitlements only a provisioning profile authorises.
const RESTRICTED = /^com\.apple\.(application-identifier|developer\.)/;

// A provisioning profile: its property list between bytes of a signed
// message, as the real ones carry it.
function profile({ team = TEAM, appId = `${TEAM}.${APP_ID}`, install = '<true/>',
  expires = '2099-01-01T00:00:00Z', kind = 'developer-id' } = {}) {
  const devices = {
    'developer-id': '<key>ProvisionsAllDevices</key>\n\t<true/>',
    development: '<key>ProvisionedDevices</key>\n\t<array>\n\t\t<string>00008103-000A1B2C3D4E5F60</string>\n\t</array>',
  }[kind];
  const grant = install === null ? '' : `\t\t<key>${INSTALL_RIGHT}</key>\n\t\t${install}\n`;
  const plist = `<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>AppIDName</key>
	<string>Vantora Camera</string>
	<key>Entitlements</key>
	<dict>
		<key>com.apple.application-identifier</key>
		<string>${appId}</string>
		<key>com.apple.developer.team-identifier</key>
		<string>${team}</string>
${grant}	</dict>
	<key>ExpirationDate</key>
	<date>${expires}</date>
	${devices}
	<key>TeamIdentifier</key>
	<array>
		<string>${team}</string>
	</array>
</dict>
</plist>
`;
  return Buffer.concat([Buffer.from([0x30, 0x82, 0x2f, 0x1c, 0x06, 0x09, 0x2a, 0x86, 0x48]), Buffer.from(plist),
    Buffer.from([0x00, 0xa0, 0x82, 0x0b, 0xff])]);
}

let scratch;
const scratchFile = (name, content) => {
  const file = path.join(scratch, name);
  fs.writeFileSync(file, content);
  return file;
};

before(() => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'app-signing-'));
});

after(() => {
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

test('the profile check names every way a profile does not fit', () => {
  const cases = [
    ['a Developer ID profile for the app', profile(), DEVELOPER_ID, []],
    ['a wildcard application identifier', profile({ appId: `${TEAM}.*` }), DEVELOPER_ID, []],
    ['a wildcard over the identifier', profile({ appId: `${TEAM}.com.vantora.*` }), DEVELOPER_ID, []],
    ['a development profile for an Apple Development identity', profile({ kind: 'development' }),
      `Apple Development: Vantora Test (${TEAM})`, []],
    ['a certificate hash is not checked for the kind', profile({ kind: 'development' }),
      '0123456789ABCDEF0123456789ABCDEF01234567', []],
    ['a wildcard over another identifier', profile({ appId: `${TEAM}.com.other.*` }), DEVELOPER_ID,
      [`it grants the application identifier '${TEAM}.com.other.*', not '${TEAM}.${APP_ID}'`]],
    ['another team', profile({ team: 'Q1W2E3R4T5', appId: `Q1W2E3R4T5.${APP_ID}` }), DEVELOPER_ID,
      [`it is for the team 'Q1W2E3R4T5', not VANTORA_TEAM_ID '${TEAM}'`,
        `it grants the application identifier 'Q1W2E3R4T5.${APP_ID}', not '${TEAM}.${APP_ID}'`]],
    ['no installation right', profile({ install: null }), DEVELOPER_ID, [`it does not grant ${INSTALL_RIGHT}`]],
    ['the installation right refused', profile({ install: '<false/>' }), DEVELOPER_ID,
      [`it does not grant ${INSTALL_RIGHT}`]],
    ['expired', profile({ expires: '2020-06-30T12:00:00Z' }), DEVELOPER_ID, ['it expired on 2020-06-30T12:00:00Z']],
    ['a development profile for a Developer ID identity', profile({ kind: 'development' }), DEVELOPER_ID,
      [`it is not a Developer ID profile, which the identity '${DEVELOPER_ID}' needs`]],
    ['a Developer ID profile for an Apple Development identity', profile(), 'Apple Development: V',
      ["it is not a development profile (one that lists its Macs), which the identity 'Apple Development: V' needs"]],
    ['not a profile', Buffer.from('not a profile\n'), DEVELOPER_ID,
      ['it holds no property list, so it is not a provisioning profile']],
  ];
  for (const [what, content, identity, problems] of cases) {
    const file = scratchFile('check.provisionprofile', content);
    const run = spawnSync('cmake', [`-DPROFILE=${file}`, `-DTEAM_ID=${TEAM}`, `-DAPP_ID=${APP_ID}`,
      `-DIDENTITY=${identity}`, '-P', path.join(HERE, 'support', 'profile-problems.cmake')], { encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    assert.deepEqual(run.stderr.split('\n').filter(Boolean), problems, what);
  }
});

// A copy of the repository to configure and build (package.json may change
// in it); the tools and npm packages are the repository's own.
function copyTree() {
  const tree = fs.mkdtempSync(path.join(scratch, 'tree-'));
  const skipped = new Set(['.git', '.tools', 'node_modules', 'dist']);
  fs.cpSync(ROOT, tree, {
    recursive: true,
    filter: (source) => {
      const top = path.relative(ROOT, source).split(path.sep)[0];
      return !skipped.has(top) && !top.startsWith('build');
    },
  });
  fs.symlinkSync(path.join(ROOT, 'node_modules'), path.join(tree, 'node_modules'));
  fs.symlinkSync(path.join(ROOT, '.tools'), path.join(tree, '.tools'));
  return tree;
}

function configure(tree, build, options) {
  return spawnSync('cmake', ['-S', tree, '-B', build, '-G', 'Ninja',
    `-DCMAKE_TOOLCHAIN_FILE=${path.join(tree, 'macos-cross-build', 'toolchain', 'zig-macos.cmake')}`,
    '-DVANTORA_MACOS_ARCH=arm64', '-DVANTORA_ADDONS=OFF',
    `-DVANTORA_CODESIGN_PROGRAM=${FAKE_CODESIGN}`, ...options], { encoding: 'utf8', timeout: 600000 });
}

describe('configuring the Apple build', { skip }, () => {
  let tree;
  before(() => { tree = copyTree(); });

  test('fails, saying why, where the app could not start or activate', () => {
    const otherTeam = scratchFile('other-team.provisionprofile',
      profile({ team: 'Q1W2E3R4T5', appId: `Q1W2E3R4T5.${APP_ID}` }));
    const cases = [
      ['an identity without a profile', [`-DVANTORA_CODESIGN_IDENTITY=${DEVELOPER_ID}`],
        /VANTORA_CODESIGN_IDENTITY is set, but VANTORA_PROVISIONING_PROFILE is not\. .* kills the app at launch/],
      ['a profile of another team', [`-DVANTORA_CODESIGN_IDENTITY=${DEVELOPER_ID}`, `-DVANTORA_PROVISIONING_PROFILE=${otherTeam}`],
        /VANTORA_PROVISIONING_PROFILE '[^']*other-team\.provisionprofile' does not fit this build: it is for the team 'Q1W2E3R4T5'/],
      ['a mach service name that only starts with the group\'s characters',
        [`-DVANTORA_CAMERA_EXTENSION_MACH_SERVICE_NAME=${TEAM}.${APP_ID}-cam`],
        /mach service name '7VXQ4R2M3K\.com\.vantora\.studio-cam' does not start with its application group/],
      ['a mach service name that is the group and a dot', [`-DVANTORA_CAMERA_EXTENSION_MACH_SERVICE_NAME=${TEAM}.${APP_ID}.`],
        /mach service name '7VXQ4R2M3K\.com\.vantora\.studio\.' does not start/],
      ['a build number with four parts', ['-DVANTORA_BUNDLE_BUILD_NUMBER=1.2.3.4'],
        /VANTORA_BUNDLE_BUILD_NUMBER '1\.2\.3\.4' is not one to three period-separated integers/],
    ];
    cases.forEach(([what, options, message], i) => {
      const run = configure(tree, path.join(scratch, `refused-${i}`), options);
      assert.notEqual(run.status, 0, `${what}: configured`);
      // CMake wraps its messages: compared with every run of blanks as one space.
      assert.match((run.stdout + run.stderr).replace(/\s+/g, ' '), message, what);
    });
  });
});

describe('the container app, assembled and signed', { skip }, () => {
  let tree;
  let build;
  let log;
  const app = () => path.join(build, 'camera-installer', 'Vantora Camera.app');
  const extension = () => path.join(app(), 'Contents', 'Library', 'SystemExtensions', `${EXTENSION_ID}.systemextension`);

  // Builds the app; returns the signing calls the build made.
  function buildApp() {
    fs.writeFileSync(log, '');
    const run = spawnSync('cmake', ['--build', build, '--target', 'lensbridge-app'], {
      encoding: 'utf8', timeout: 1800000, env: { ...process.env, FAKE_CODESIGN_LOG: log },
    });
    assert.equal(run.status, 0, `build failed:\n${run.stdout.slice(-4000)}${run.stderr}`);
    return fs.readFileSync(log, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
  }

  const plistValue = (file, key) => {
    const match = fs.readFileSync(file, 'utf8').match(new RegExp(`<key>${key}</key>\\s*<string>([^<]*)</string>`));
    return match && match[1];
  };
  const entitlementKeys = (xml) => [...xml.matchAll(/<key>([^<]+)<\/key>/g)].map((m) => m[1]).sort();

  // The extension copy inside the app is signed with its own entitlements,
  // then the app, last; both seals cover the bundles as they are.
  function checkInsideOut(signed, identity) {
    assert.deepEqual(signed.map((call) => call.path), [extension(), app()],
      'the extension inside the app, then the app, and nothing else of the bundle');
    assert.deepEqual(signed.map((call) => call.identity), [identity, identity]);
    assert.deepEqual(entitlementKeys(signed[0].entitlements),
      ['com.apple.security.app-sandbox', 'com.apple.security.application-groups']);
    assert.ok(signed[1].sealed.includes(
      `Contents/Library/SystemExtensions/${EXTENSION_ID}.systemextension/Contents/_CodeSignature/CodeResources`),
    "the app's seal covers the extension's signature");
    for (const bundle of [extension(), app()]) {
      assert.deepEqual(sealOf(bundle).broken, [], `${path.basename(bundle)}: files changed after signing`);
    }
  }

  before(() => {
    tree = copyTree();
    build = path.join(scratch, 'build');
    log = path.join(scratch, 'codesign.log');
    const run = configure(tree, build, []);
    assert.equal(run.status, 0, run.stdout + run.stderr);
  });

  test('ad hoc: signed inside out, the app without restricted entitlements', () => {
    const signed = buildApp();
    checkInsideOut(signed, '-');
    assert.ok(!signed.some((call) => call.runtime || call.timestamp), 'no runtime or timestamp ad hoc');
    const keys = entitlementKeys(signed[1].entitlements);
    assert.deepEqual(keys.filter((key) => RESTRICTED.test(key)), [], 'restricted entitlements in an ad hoc app');
    assert.deepEqual(keys, ['com.apple.security.app-sandbox', 'com.apple.security.application-groups']);
    assert.ok(!fs.existsSync(path.join(app(), 'Contents', 'embedded.provisionprofile')));
  });

  test('a version bump in package.json reaches both bundles and their seals with the next build', () => {
    const manifest = path.join(tree, 'package.json');
    const json = JSON.parse(fs.readFileSync(manifest, 'utf8'));
    const bumped = json.version.replace(/\d+$/, (patch) => String(Number(patch) + 1));
    fs.writeFileSync(manifest, `${JSON.stringify({ ...json, version: bumped }, null, 2)}\n`);
    const signed = buildApp();
    for (const plist of [path.join(app(), 'Contents', 'Info.plist'), path.join(extension(), 'Contents', 'Info.plist')]) {
      assert.equal(plistValue(plist, 'CFBundleVersion'), bumped, plist);
      assert.equal(plistValue(plist, 'CFBundleShortVersionString'), bumped, plist);
    }
    checkInsideOut(signed, '-');
  });

  test('a build number becomes CFBundleVersion of both bundles, the short version stays', () => {
    const run = configure(tree, build, ['-DVANTORA_BUNDLE_BUILD_NUMBER=7']);
    assert.equal(run.status, 0, run.stdout + run.stderr);
    const signed = buildApp();
    for (const plist of [path.join(app(), 'Contents', 'Info.plist'), path.join(extension(), 'Contents', 'Info.plist')]) {
      assert.equal(plistValue(plist, 'CFBundleVersion'), '7', plist);
      assert.notEqual(plistValue(plist, 'CFBundleShortVersionString'), '7', plist);
    }
    checkInsideOut(signed, '-');
  });

  test('with an identity and its profile: the hardened runtime, the profile inside, every entitlement', () => {
    const good = scratchFile('good.provisionprofile', profile());
    const run = configure(tree, build, [`-DVANTORA_CODESIGN_IDENTITY=${DEVELOPER_ID}`, `-DVANTORA_PROVISIONING_PROFILE=${good}`]);
    assert.equal(run.status, 0, run.stdout + run.stderr);
    const signed = buildApp();
    checkInsideOut(signed, DEVELOPER_ID);
    assert.ok(signed.every((call) => call.runtime && call.timestamp), 'hardened runtime and timestamp');
    assert.ok(signed[1].sealed.includes('Contents/embedded.provisionprofile'), 'the profile is in before the app is signed');
    assert.deepEqual(fs.readFileSync(path.join(app(), 'Contents', 'embedded.provisionprofile')), fs.readFileSync(good));
    assert.deepEqual(entitlementKeys(signed[1].entitlements), ['com.apple.application-identifier',
      'com.apple.developer.system-extension.install', 'com.apple.developer.team-identifier',
      'com.apple.security.app-sandbox', 'com.apple.security.application-groups']);
  });
});
