'use strict';
// End-to-end runs of the built lensbridge-setup-sim: the real tool logic over
// the simulated system-extension service, with real time and real waits.
const { describe, test } = require('node:test');
const assert = require('node:assert');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const buildDir = process.env.VANTORA_BUILD_DIR || path.join(__dirname, '..', '..', 'build');
const binary = path.join(buildDir, 'camera-installer', 'lensbridge-setup-sim');

const INSTALLED = 'System extension was installed successfully.\n';
const UNINSTALLED = 'System extension was uninstalled successfully.\n';
const UNSUPPORTED = 'Running on an earlier macOS version (<13.0), which is not supported. Aborting.\n';
const APPROVAL = 'Please approve the system extension request in System Settings > Privacy & Security.\n';

// Resolves with what a parent sees: stdout, stderr, the 8-bit exit status
// and the seconds from start to exit.
function run(args) {
  return new Promise((resolve, reject) => {
    const started = process.hrtime.bigint();
    const child = spawn(binary, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    child.stdout.setEncoding('utf8').on('data', (chunk) => { stdout += chunk; });
    child.stderr.setEncoding('utf8').on('data', (chunk) => { stderr += chunk; });
    child.on('error', reject);
    child.on('close', (status, signal) => {
      const seconds = Number(process.hrtime.bigint() - started) / 1e9;
      resolve({ stdout, stderr, status, signal, seconds });
    });
  });
}

describe('lensbridge-setup-sim', { concurrency: true }, () => {
  // Each answer ends the run right after its tasks: well before the 10 s limit.
  const outcomes = [
    { name: 'activation completes', args: ['--answer', '0.5:finish:0'], stdout: INSTALLED, status: 0, after: 0.5 },
    { name: 'deactivation completes', args: ['--answer', '0.3:finish:0', '--', '--deactivate'], stdout: UNINSTALLED, status: 0, after: 0.3 },
    { name: 'deactivation without the separator', args: ['--answer', '0.3:finish:0', '--deactivate', 'ignored'], stdout: UNINSTALLED, status: 0, after: 0.3 },
    { name: 'a near miss of --deactivate activates', args: ['--answer', '0.3:finish:0', '--', '--Deactivate'], stdout: INSTALLED, status: 0, after: 0.3 },
    { name: 'after reboot', args: ['--answer', '0.3:finish:1'], stdout: 'System extension will complete after reboot.\n', status: 100, after: 0.3 },
    { name: 'unknown result', args: ['--answer', '0.3:finish:7'], stdout: 'System extension request finished with an unknown result.\n', status: 999 & 0xff, after: 0.3 },
    { name: 'approval needed', args: ['--answer', '0.3:approval', '--answer', '5:finish:0'], stdout: APPROVAL, status: 101, after: 0.3 },
    { name: 'failure', args: ['--answer', '0.3:fail:4:Extension not found: lensbridge'], stdout: 'error: Extension not found: lensbridge code:4\n', status: 4, after: 0.3 },
    { name: 'failure with a negative code', args: ['--answer', '0.3:fail:-1:Canceled', '--', '--deactivate'], stdout: 'error: Canceled code:-1\n', status: 255, after: 0.3 },
    { name: 'failure code beyond 32 bits', args: ['--answer', '0.3:fail:4294967300:Odd'], stdout: 'error: Odd code:4294967300\n', status: 1, after: 0.3 },
    { name: 'answer after two seconds', args: ['--answer', '2:finish:0'], stdout: INSTALLED, status: 0, after: 2 },
    { name: 'unsupported system', args: ['--os-version', '12.7.1', '--answer', '0:finish:0'], stdout: UNSUPPORTED, status: 102, after: 0 },
    { name: 'lowest supported system', args: ['--os-version', '13.0', '--answer', '0.2:finish:0'], stdout: INSTALLED, status: 0, after: 0.2 },
  ];
  for (const c of outcomes) {
    test(c.name, async () => {
      const result = await run(c.args);
      assert.strictEqual(result.stdout, c.stdout);
      assert.strictEqual(result.stderr, '');
      assert.strictEqual(result.status, c.status);
      assert.ok(result.seconds >= c.after, `ended after ${result.seconds}s, before its answer at ${c.after}s`);
      assert.ok(result.seconds < c.after + 3, `took ${result.seconds}s for an answer at ${c.after}s`);
    });
  }

  test('replacement: no line, notice in the log, status 0 without waiting for the result', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lensbridge-setup-sim-'));
    try {
      const log = path.join(dir, 'unified.log');
      const result = await run(['--log', log, '--answer', '0.3:replace:lensbridge 1.0 (10):lensbridge 1.1 (11)', '--answer', '6:finish:1']);
      assert.deepStrictEqual([result.stdout, result.stderr, result.status], ['', '', 0]);
      assert.ok(result.seconds < 3.3, `took ${result.seconds}s`);
      assert.strictEqual(fs.readFileSync(log, 'utf8'),
        'Replacing extension. Existing: lensbridge 1.0 (10), New: lensbridge 1.1 (11)\n');
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  test('bad simulator options: one usage line on stderr, status 64, nothing run', async () => {
    const cases = [
      ['--answer'],
      ['--answer', '0.1:bogus'],
      ['--answer', '-1:approval'],
      ['--os-version', 'fourteen'],
      ['--answers', '0.1:approval'],
      ['--bogus', '--answer', '0:finish:0'],
      ['--answer', '0:finish:0', '--bogus'],
    ];
    const results = await Promise.all(cases.map(run));
    results.forEach((result, i) => {
      const label = JSON.stringify(cases[i]);
      assert.strictEqual(result.status, 64, label);
      assert.strictEqual(result.stdout, '', label);
      assert.match(result.stderr, /^lensbridge-setup-sim: [^\n]*usage: lensbridge-setup-sim [^\n]*\n$/, label);
      assert.ok(result.seconds < 3, label);
    });
  });

  test('a log that cannot be opened or is no regular file: an I/O error naming it, status 1, nothing run', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lensbridge-setup-sim-'));
    try {
      const fifo = path.join(dir, 'fifo');
      require('node:child_process').execFileSync('mkfifo', [fifo]);
      const logs = [path.join(dir, 'no-such-folder', 'x.log'), fifo, dir];
      const results = await Promise.all(logs.map((log) => run(['--log', log, '--answer', '0:finish:0'])));
      results.forEach((result, i) => {
        assert.strictEqual(result.status, 1, logs[i]);
        assert.strictEqual(result.stdout, '', logs[i]);
        assert.ok(result.stderr.startsWith('lensbridge-setup-sim: ') && result.stderr.includes(logs[i]), result.stderr);
        assert.ok(!result.stderr.includes('usage:'), result.stderr);
        // A FIFO with no reader must not hold the run up.
        assert.ok(result.seconds < 3, `${logs[i]}: ${result.seconds}s`);
      });
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  test('no answer: nothing printed, status 0, about 10 seconds after submission', async () => {
    const result = await run([]);
    assert.deepStrictEqual([result.stdout, result.stderr, result.status], ['', '', 0]);
    assert.ok(result.seconds >= 10, `ended after ${result.seconds}s`);
    assert.ok(result.seconds < 13, `ended after ${result.seconds}s`);
  });
});
