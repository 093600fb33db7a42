#!/usr/bin/env node
// A stand-in for Apple's codesign, for checking the build's signing steps
// on a machine without it. Takes the arguments the build passes
// (cmake/CodeSignStep.cmake):
//
//   fake-codesign.mjs --force [--options runtime] [--timestamp] --sign ID|-
//                     [--entitlements FILE] PATH
//
// and appends one JSON line per call to $FAKE_CODESIGN_LOG: the path, the
// identity, the options, the entitlements' text and, for a bundle, the
// files its seal covers. A bundle (a folder) gets a seal the way codesign
// seals one: Contents/_CodeSignature/CodeResources, here the SHA-256 of
// every file in the bundle at signing time (nested bundles' seals
// included), which sealOf() in this module checks against the files as
// they are now.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const SEAL = path.join('Contents', '_CodeSignature', 'CodeResources');

function filesOf(bundle) {
  return fs.readdirSync(bundle, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => path.relative(bundle, path.join(entry.parentPath ?? entry.path, entry.name)))
    .filter((file) => file !== SEAL)
    .sort();
}

const digest = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');

// The files of `bundle` whose content differs from what its seal recorded,
// or that the seal does not list, or that it lists but are gone; null when
// the bundle has no seal.
export function sealOf(bundle) {
  const sealFile = path.join(bundle, SEAL);
  if (!fs.existsSync(sealFile)) return null;
  const sealed = JSON.parse(fs.readFileSync(sealFile, 'utf8')).files;
  const now = Object.fromEntries(filesOf(bundle).map((file) => [file, digest(path.join(bundle, file))]));
  const names = new Set([...Object.keys(sealed), ...Object.keys(now)]);
  return { broken: [...names].filter((file) => sealed[file] !== now[file]).sort(), files: Object.keys(sealed) };
}

function main(argv) {
  const call = { path: argv.at(-1), identity: null, runtime: false, timestamp: false, entitlements: null };
  for (let i = 0; i < argv.length - 1; i += 1) {
    const arg = argv[i];
    if (arg === '--force') continue;
    if (arg === '--timestamp') call.timestamp = true;
    else if (arg === '--options' && argv[i + 1] === 'runtime') { call.runtime = true; i += 1; }
    else if (arg === '--sign') call.identity = argv[(i += 1)];
    else if (arg === '--entitlements') call.entitlements = fs.readFileSync(argv[(i += 1)], 'utf8');
    else throw new Error(`fake-codesign: unexpected argument ${arg}`);
  }
  if (!call.identity) throw new Error('fake-codesign: no --sign');
  if (!fs.existsSync(call.path)) throw new Error(`fake-codesign: ${call.path}: no such file`);
  if (fs.statSync(call.path).isDirectory()) {
    const files = Object.fromEntries(filesOf(call.path).map((file) => [file, digest(path.join(call.path, file))]));
    fs.mkdirSync(path.join(call.path, path.dirname(SEAL)), { recursive: true });
    fs.writeFileSync(path.join(call.path, SEAL), JSON.stringify({ identity: call.identity, files }));
    call.sealed = Object.keys(files);
  }
  if (process.env.FAKE_CODESIGN_LOG) fs.appendFileSync(process.env.FAKE_CODESIGN_LOG, `${JSON.stringify(call)}\n`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    main(process.argv.slice(2));
  } catch (error) {
    console.error(error.message);
    process.exitCode = 1;
  }
}
