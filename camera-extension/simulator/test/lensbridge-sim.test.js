// End-to-end checks of the virtual camera: lensbridge-sim runs the real
// camera logic on the real-time stand-in framework and reports what camera
// clients and the host application saw. Runs are a few seconds at most;
// counts over a window carry tolerances wide enough for a loaded machine,
// and precise timing is left to bench/camera.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const repo = path.resolve(__dirname, '..', '..', '..');
const build = process.env.VANTORA_BUILD_DIR || path.join(repo, 'build');
const sim = path.join(build, 'camera-extension', 'lensbridge-sim');
const bundle = fs
  .readdirSync(path.join(build, 'camera-extension'))
  .filter((name) => name.endsWith('.systemextension'))
  .map((name) => path.join(build, 'camera-extension', name))[0];

// Runs a script; returns the parsed lines, the summary and the process result.
function run(script, args = []) {
  const result = spawnSync(sim, ['--script', '-', ...args], {
    input: script,
    encoding: 'utf8',
    timeout: 30000,
  });
  const lines = result.stdout
    .split('\n')
    .filter(Boolean)
    .map((line) => JSON.parse(line));
  const summary = lines.find((l) => l.ev === 'summary');
  // When a script event had taken effect, or (`begin`) when it began.
  const at = (verb, nth = 0, begin = false) => {
    const event = lines.filter((l) => l.ev === 'script' && l.verb === verb)[nth];
    return begin ? event.t_begin : event.t;
  };
  return { result, lines, summary, at };
}

const frames = (lines, kind) => lines.filter((l) => l.ev === 'frame' && (!kind || l.kind === kind));
const between = (list, from, to) => list.filter((l) => l.t > from && l.t < to);

test('placeholder frames come 60 a second with one or two camera clients, never 120', () => {
  for (const clients of [['cam1'], ['cam1', 'cam2']]) {
    const script = clients.map((c) => `0 source-start ${c}`).join('\n') + '\n2.2 end\n';
    const { result, lines, summary, at } = run(script);
    assert.equal(result.status, 0, result.stderr);
    const start = at('source-start', clients.length - 1);
    // A one-second window away from the start and the end.
    const counted = between(frames(lines, 'placeholder'), start + 0.6, start + 1.6).length;
    assert.ok(counted >= 40 && counted <= 66, `${clients.length} client(s): ${counted} frames in 1 s`);
    assert.equal(frames(lines, 'relay').length, 0);
    // Every client gets every frame sent while it has the stream started.
    for (const c of clients) {
      assert.ok(summary.placeholder_frames - summary.received[c] <= 2, `${c}: ${summary.received[c]}`);
    }
    assert.equal(summary.buffers_copied, 0);
    // Each frame's host time is the moment it was stamped, on the host clock.
    const hostTimes = frames(lines).map((f) => f.host_ns);
    for (let i = 1; i < hostTimes.length; i++) assert.ok(hostTimes[i] > hostTimes[i - 1]);
  }
});

test('the sink relays every consumed buffer unchanged and stops placeholders until it stops', () => {
  const { result, lines, summary, at } = run(`
0 source-start cam1
0 sink-authorize host
0 host-queue host 30
0.6 sink-start
1.6 sink-stop
2.4 end
`);
  assert.equal(result.status, 0, result.stderr);
  const sinkStart = at('sink-start');
  const sinkStop = at('sink-stop');
  const sinkStopBegun = at('sink-stop', 0, true);

  // Placeholders before the start, none while the sink is started (but for
  // the one a tick already drawing at the start may still send), and back
  // within a few ticks of the stop. The stop's first placeholder can be sent
  // before the stop is reported as done, so the quiet span ends where the
  // stop began.
  assert.ok(between(frames(lines, 'placeholder'), 0, sinkStart).length > 10);
  const during = between(frames(lines, 'placeholder'), sinkStart, sinkStopBegun);
  assert.ok(during.length <= 1 && during.every((f) => f.t < sinkStart + 0.25), JSON.stringify(during));
  const resumed = frames(lines, 'placeholder').find((f) => f.t > sinkStop);
  assert.ok(resumed && resumed.t - sinkStop < 0.25, `placeholders resumed at ${resumed && resumed.t}`);

  // The relayed frames are the host's buffers as queued: host time = the
  // buffer's own presentation time, sequence numbers rising.
  const relayed = frames(lines, 'relay');
  assert.ok(relayed.length >= 15 && relayed.length <= 40, `${relayed.length} relayed at 30 a second`);
  for (const f of relayed) {
    assert.equal(f.host_ns, f.pts_ns);
    assert.ok(f.t > at('sink-start', 0, true));
  }
  for (let i = 1; i < relayed.length; i++) assert.ok(relayed[i].seq > relayed[i - 1].seq);

  // Each relayed buffer is acknowledged with its sequence number and its
  // time of arrival, which is not before it was queued.
  const acks = new Map(lines.filter((l) => l.ev === 'ack').map((a) => [a.seq, a]));
  assert.equal(acks.size, relayed.length);
  for (const f of relayed) {
    assert.ok(acks.has(f.seq), `no ack for ${f.seq}`);
    assert.ok(acks.get(f.seq).host_ns >= f.pts_ns);
  }
  assert.equal(summary.relayed_frames, relayed.length);
  assert.equal(summary.acks, relayed.length);
  assert.equal(summary.buffers_copied, 0);
  // The client got every frame (but perhaps one still on its way at the end).
  assert.ok(frames(lines).length - summary.received.cam1 <= 1, `${summary.received.cam1} of ${frames(lines).length}`);
});

test('buffers are pulled and acknowledged with no camera client, and none is sent', () => {
  const { result, lines, summary } = run(`
0 sink-authorize host
0 host-queue host 30
0 sink-start
1.2 end
`);
  assert.equal(result.status, 0, result.stderr);
  assert.deepEqual(frames(lines), []);
  assert.ok(summary.acks >= 15, `${summary.acks} acks`);
  assert.ok(summary.acks <= summary.host_buffers_queued);
  // About three pulls per buffer at 180 a second against 30 queued.
  assert.ok(summary.consume_requests >= 2 * summary.acks);
});

test('a sink start with no authorised client starts nothing', () => {
  const { result, lines, summary, at } = run(`
0 source-start cam1
0 host-queue host 30
0.3 sink-start
0.9 sink-stop
1.1 end
`);
  assert.equal(result.status, 0, result.stderr);
  // Placeholders go on through the start; nothing is pulled.
  assert.ok(between(frames(lines, 'placeholder'), at('sink-start') + 0.1, at('sink-stop')).length > 10);
  assert.equal(summary.consume_requests, 0);
  assert.equal(summary.acks, 0);
});

test('a second sink start pulls from the later client; one stop parks the sink, the next ends it', () => {
  const { result, lines, summary, at } = run(`
0 source-start cam1
0 sink-authorize first
0 host-queue first 30
0 sink-start
0.4 sink-authorize second
0.4 host-queue second 30
0.4 sink-start
0.8 sink-stop
1.2 sink-stop
1.5 end
`);
  assert.equal(result.status, 0, result.stderr);
  const [secondStart, firstStop] = [at('sink-start', 1), at('sink-stop', 0)];
  const relayed = frames(lines, 'relay');
  assert.ok(relayed.some((f) => f.from === 'first' && f.t < secondStart));
  const afterSecond = relayed.filter((f) => f.t > secondStart + 0.05 && f.t < firstStop);
  assert.ok(afterSecond.length >= 3, `${afterSecond.length} relayed from the second client`);
  assert.ok(afterSecond.every((f) => f.from === 'second'), JSON.stringify(afterSecond));
  // One stop of two: placeholders resume and nothing is relayed any more,
  // though the consume timer still ticks (idle) until the second stop.
  assert.ok(between(frames(lines, 'placeholder'), firstStop + 0.05, at('sink-stop', 1)).length >= 10);
  assert.deepEqual(between(relayed, firstStop + 0.05, 2), []);
  assert.equal(summary.acks, relayed.length);
});

test('replies that arrive after the sink stops are still relayed and acknowledged', () => {
  const { result, lines, summary, at } = run(`
0 source-start cam1
0 reply-delay 0.3
0 sink-authorize host
0 host-queue host 60
0 sink-start
0.6 sink-stop
1.3 end
`);
  assert.equal(result.status, 0, result.stderr);
  const sinkStop = at('sink-stop');
  const lateRelays = frames(lines, 'relay').filter((f) => f.t > sinkStop);
  const lateAcks = lines.filter((l) => l.ev === 'ack' && l.t > sinkStop);
  assert.ok(lateRelays.length >= 1, 'no relay after the sink stopped');
  assert.deepEqual(
    lateAcks.map((a) => a.seq),
    lateRelays.map((f) => f.seq),
  );
  // Placeholders are back meanwhile.
  assert.ok(frames(lines, 'placeholder').some((f) => f.t > sinkStop));
  assert.equal(summary.buffers_copied, 0);
});

test('property answers and the "Invalid index" line', () => {
  const { result, lines } = run(`
0 set-index source 1
0 set-index sink 0
0 set-index sink -1
0 set-index sink 7
0 query provider
0 query device
0 query source
0 query sink
0.05 end
`);
  assert.equal(result.status, 0, result.stderr);
  const logs = lines.filter((l) => l.ev === 'log').map((l) => l.text);
  assert.deepEqual(logs, ['Invalid index', 'Invalid index']);
  const answer = Object.fromEntries(lines.filter((l) => l.ev === 'properties').map((l) => [l.of, l.answer]));
  assert.deepEqual(answer.provider.values, {
    name: 'Pello Camera Extension Provider',
    manufacturer: 'Pello Project',
  });
  assert.deepEqual(answer.device.values, { transportType: 'virt', model: 'Pello Camera Extension' });
  // The index a client set is kept, but the answer is always 0.
  assert.deepEqual(answer.source.values, { activeFormatIndex: 0, frameDuration: { value: 1, timescale: 60 } });
  assert.deepEqual(answer.sink.values, {
    activeFormatIndex: 0,
    frameDuration: { value: 1, timescale: 60 },
    sinkBufferQueueSize: 1,
    sinkBuffersRequiredForStartup: 1,
  });
  // Underrun count and end of data are listed, never answered.
  assert.equal(answer.sink.requested.length, 6);
  assert.equal(answer.source.requested.length, 2);
});

test('--snapshot writes the first frame as a 1920 x 1080 PNG; --quiet prints only the summary', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lensbridge-sim-'));
  try {
    const file = path.join(dir, 'first.png');
    const { result, lines, summary } = run('0 source-start cam1\n0.3 end\n', ['--snapshot', file, '--quiet']);
    assert.equal(result.status, 0, result.stderr);
    assert.equal(lines.length, 1);
    assert.equal(summary.snapshot, file);
    const png = fs.readFileSync(file);
    assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    assert.equal(png.toString('latin1', 12, 16), 'IHDR');
    assert.equal(png.readUInt32BE(16), 1920);
    assert.equal(png.readUInt32BE(20), 1080);

    // No frame, no snapshot: said, and the run fails.
    const none = run('0.1 end\n', ['--snapshot', path.join(dir, 'none.png')]);
    assert.equal(none.result.status, 1);
    assert.match(none.result.stderr, /no frame was sent/);
    assert.equal(fs.existsSync(path.join(dir, 'none.png')), false);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// A bundle folder: the build's bundle with its Info.plist or picture replaced.
function makeBundle(dir, { plist, png }) {
  fs.mkdirSync(path.join(dir, 'Contents', 'Resources'), { recursive: true });
  const infoPlist = fs.readFileSync(path.join(bundle, 'Contents', 'Info.plist'), 'utf8');
  fs.writeFileSync(path.join(dir, 'Contents', 'Info.plist'), plist ? plist(infoPlist) : infoPlist);
  if (png !== null) {
    const picture = png ?? fs.readFileSync(path.join(bundle, 'Contents', 'Resources', 'placeholder.png'));
    fs.writeFileSync(path.join(dir, 'Contents', 'Resources', 'placeholder.png'), picture);
  }
}

const replaceValue = (key, value) => (text) =>
  text.replace(new RegExp(`(<key>${key}</key>\\s*)<string>[^<]*</string>`), `$1${value}`);

test('bad bundles stop the camera with its fatal message', () => {
  const retrieve = 'Unable to retrieve Camera Extension UUIDs from Info.plist.';
  const generate = 'Unable to generate Camera Extension UUIDs from Info.plist values.';
  const cases = [
    { name: 'missing key', plist: replaceValue('PelloCameraSourceUUID', ''), message: retrieve },
    { name: 'number value', plist: replaceValue('PelloCameraDeviceUUID', '<integer>7</integer>'), message: retrieve },
    {
      name: 'missing key beats a malformed one',
      plist: (t) => replaceValue('PelloCameraSinkUUID', '')(replaceValue('PelloCameraDeviceUUID', '<string>x</string>')(t)),
      message: retrieve,
    },
    {
      name: 'malformed sink UUID',
      plist: replaceValue('PelloCameraSinkUUID', '<string>F994C4AA-C4D7-492A-B8FB-507959FA305</string>'),
      message: generate,
    },
    { name: 'no Info.plist', plist: () => 'not a property list', message: retrieve },
    { name: 'no placeholder', png: null, message: 'Unable to find placeholder image in bundle resources' },
    {
      name: 'placeholder not a picture',
      png: Buffer.from('GIF89a'),
      message: 'Unable to create NSImage from placeholder image in bundle resources',
    },
  ];
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'lensbridge-bundle-'));
  try {
    cases.forEach((c, i) => {
      const dir = path.join(root, String(i));
      makeBundle(dir, c);
      const { result } = run('0 source-start cam1\n0.1 end\n', ['--bundle', dir]);
      assert.equal(result.signal, 'SIGABRT', `${c.name}: ${result.status} ${result.stderr}`);
      assert.ok(result.stderr.includes(c.message), `${c.name}: ${result.stderr}`);
      assert.equal(result.stdout, '', c.name);
    });
    // Lower-case hexadecimal is a valid UUID.
    const lower = path.join(root, 'lower');
    makeBundle(lower, { plist: (t) => t.replace(/<string>([0-9A-F-]{36})<\/string>/g, (m) => m.toLowerCase()) });
    assert.equal(run('0.05 end\n', ['--bundle', lower]).result.status, 0);
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
});

test('command-line and script errors are reported with exit status 2', () => {
  const cases = [
    { args: ['--script', '-'], input: '0 source-start\n', stderr: /line 1: usage: TIME source-start NAME/ },
    { args: ['--script', '-'], input: '0 start cam1\n', stderr: /line 1: unknown verb "start"/ },
    { args: ['--frobnicate'], input: '', stderr: /unknown argument "--frobnicate"/ },
    { args: ['--script'], input: '', stderr: /--script needs a file/ },
    { args: ['--script', '/nonexistent/script'], input: '', stderr: /cannot read script/ },
  ];
  for (const c of cases) {
    const result = spawnSync(sim, c.args, { input: c.input, encoding: 'utf8', timeout: 10000 });
    assert.equal(result.status, 2, c.args.join(' '));
    assert.match(result.stderr, c.stderr);
    assert.equal(result.stdout, '');
  }
});

// A PNG of just a header (signature, IHDR, an empty IDAT and IEND) claiming
// any size: the decoder sees the size before it would read any pixel.
function pngHeader(width, height) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc32 = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const out = Buffer.alloc(4 + body.length + 4);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc32(body), 4 + body.length);
    return out;
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);  // 8-bit RGBA, no interlace
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', Buffer.alloc(0)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// A binary property list of one dictionary, { key: "x" }, the key in UTF-16.
function binaryPlistWithUtf16Key(key) {
  const ascii = (text) => Buffer.concat([Buffer.from([0x50 | text.length]), Buffer.from(text, 'latin1')]);
  const utf16 = (text) => Buffer.concat([Buffer.from([0x60 | text.length]), Buffer.from(text, 'utf16le').swap16()]);
  const objects = [Buffer.from([0xd1, 1, 2]), utf16(key), ascii('x')];
  const offsets = [];
  let at = 8;
  for (const object of objects) {
    offsets.push(at);
    at += object.length;
  }
  const trailer = Buffer.alloc(32);
  trailer[6] = 1;  // offset size
  trailer[7] = 1;  // reference size
  trailer.writeBigUInt64BE(BigInt(objects.length), 8);
  trailer.writeBigUInt64BE(0n, 16);  // top object
  trailer.writeBigUInt64BE(BigInt(at), 24);  // offset table
  return Buffer.concat([Buffer.from('bplist00'), ...objects, Buffer.from(offsets), trailer]);
}

test('hostile scripts, bundles and arguments get a clear error, never an abort, a hang or gigabytes', () => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'lensbridge-hostile-'));
  try {
    const manyHosts = Array.from({ length: 1000 }, (_, i) => `0 sink-authorize host${i}`).join('\n') + '\n1 end\n';
    const deepPlist = (t) => t.replace('<dict>', '<dict><key>Deep</key>' + '<array>'.repeat(60000) + '</array>'.repeat(60000));
    const sourceUuid = fs.readFileSync(path.join(bundle, 'Contents', 'Info.plist'), 'utf8')
      .match(/<key>PelloCameraSourceUUID<\/key>\s*<string>([^<]*)<\/string>/)[1];
    const cases = [
      // The simulator's own input: exit status 2 and a message.
      { name: 'script is a folder', args: ['--script', root], status: 2, stderr: /cannot read script/ },
      { name: 'endless script', args: ['--script', '/dev/zero'], status: 2, stderr: /is larger than/ },
      { name: 'time far away', script: '0 source-start cam1\n1e300 end\n', status: 2, stderr: /line 2: time "1e300" is beyond a day/ },
      { name: 'time beyond a day', script: '1e10 end\n', status: 2, stderr: /line 1: .*beyond a day/ },
      { name: 'a thousand host clients', script: manyHosts, status: 2, stderr: /line 65: more than 64 host clients/ },
      { name: 'empty snapshot name', args: ['--snapshot', ''], status: 2, stderr: /--snapshot needs a file name/ },
      { name: 'empty script name', args: ['--script', ''], status: 2, stderr: /--script needs a file/ },
      // The bundle: the camera's fatal stop, with the reason beside it.
      {
        name: 'PNG header claiming 268 x 1 000 000',
        bundle: { png: pngHeader(268, 1000000) },
        fatal: 'Unable to create NSImage from placeholder image in bundle resources',
        stderr: /placeholder picture .*268 x 1000000 out of range/,
      },
      {
        name: 'PNG header claiming 16384 x 16384',
        bundle: { png: pngHeader(16384, 16384) },
        fatal: 'Unable to create NSImage from placeholder image in bundle resources',
        stderr: /16384 x 16384 out of range/,
      },
      {
        name: 'Info.plist nested 60 000 deep',
        bundle: { plist: deepPlist },
        fatal: 'Unable to retrieve Camera Extension UUIDs from Info.plist.',
        stderr: /nested deeper than 64/,
      },
      {
        name: 'binary Info.plist whose UTF-16 key holds a NUL',
        bundle: { plist: () => binaryPlistWithUtf16Key('a\0') },
        fatal: 'Unable to retrieve Camera Extension UUIDs from Info.plist.',
        stderr: /Info\.plist: a key of the top dictionary holds a NUL/,
      },
      {
        name: 'UUID with a NUL and a tail',
        bundle: { plist: replaceValue('PelloCameraSourceUUID', `<string>${sourceUuid}&#0;junk</string>`) },
        fatal: 'Unable to',
      },
    ];
    cases.forEach((c, i) => {
      const args = [...(c.args ?? [])];
      if (c.bundle) {
        const dir = path.join(root, `bundle${i}`);
        makeBundle(dir, c.bundle);
        args.push('--bundle', dir);
      }
      if (!args.includes('--script')) args.push('--script', '-');
      const started = Date.now();
      const result = spawnSync(sim, args, { input: c.script ?? '0 source-start cam1\n0.1 end\n', encoding: 'utf8', timeout: 20000 });
      const label = `${c.name}: status ${result.status} signal ${result.signal} ${result.stderr.slice(0, 300)}`;
      assert.ok(Date.now() - started < 10000, `${c.name}: took ${Date.now() - started} ms`);
      if (c.fatal) {
        assert.equal(result.signal, 'SIGABRT', label);
        assert.ok(result.stderr.includes(c.fatal), label);
      } else {
        assert.equal(result.status, c.status, label);
      }
      if (c.stderr) assert.match(result.stderr, c.stderr, label);
    });
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
});
