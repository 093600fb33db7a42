// Reads the camera benchmark's results (run.sh) and prints them with the
// goals they are held against.
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const [dir, seconds] = process.argv.slice(2);
const summary = (name) => JSON.parse(fs.readFileSync(path.join(dir, `${name}.json`), 'utf8').trim());
const placeholder = summary('placeholder');
const relay = summary('relay');
const noClient = summary('no-client');
const benches = JSON.parse(fs.readFileSync(path.join(dir, 'memcpy.json'), 'utf8')).benchmarks;
const memcpyUs = (prefix) => {
  const b = benches.find((x) => x.name.startsWith(prefix));
  return b.real_time * { ns: 1e-3, us: 1, ms: 1e3 }[b.time_unit];
};
const memcpyHot = memcpyUs('BM_FrameMemcpy/');
const memcpyPaced = memcpyUs('BM_FrameMemcpyPaced');

const fmt = (v, d = 1) => (v === null || v === undefined ? 'n/a' : Number(v).toFixed(d));
const goal = (ok) => (ok ? 'met' : 'MISSED');
const rows = [];
const row = (what, value, target, ok) => rows.push([what, value, target ?? '', ok === undefined ? '' : goal(ok)]);

const fpsOk = (fps) => fps !== null && Math.abs(fps - 60) <= 0.3;  // 0.5 % of 60
row('placeholder: frames/s', fmt(placeholder.placeholder_fps, 3), '60.0 ± 0.5 %', fpsOk(placeholder.placeholder_fps));
row('placeholder: frames', placeholder.placeholder_frames, `≈ ${60 * seconds}`);
row('placeholder: interval p50 / p99 (µs)', `${fmt(placeholder.frame_interval_us_p50)} / ${fmt(placeholder.frame_interval_us_p99)}`, '16666.7');
row('placeholder: CPU per frame, first 10 frames (µs)', fmt(placeholder.cpu_us_per_placeholder_frame_first));
row('placeholder: CPU per frame, steady state (µs)', fmt(placeholder.cpu_us_per_placeholder_frame_steady, 2), '≤ 0.1 × memcpy hot');
row('placeholder: CPU per frame, whole run (µs)', fmt(placeholder.cpu_us_per_placeholder_frame));
row('placeholder: bytes written per frame, first 10', fmt(placeholder.bytes_written_per_placeholder_frame_first, 0));
const steadyBytes = placeholder.bytes_written_per_placeholder_frame_steady;
row('placeholder: bytes written per frame, steady state', fmt(steadyBytes, 0), '0', steadyBytes === 0);
row('memcpy of one frame, hot loop (µs)', fmt(memcpyHot));
row('memcpy of one frame, paced 60/s (µs)', fmt(memcpyPaced));
const ratioHot = placeholder.cpu_us_per_placeholder_frame_steady / memcpyHot;
const ratioPaced = placeholder.cpu_us_per_placeholder_frame_steady / memcpyPaced;
const ratioFirst = placeholder.cpu_us_per_placeholder_frame_first / memcpyHot;
row('ratio steady CPU per frame / memcpy hot', fmt(ratioHot, 3), '≤ 0.1', ratioHot <= 0.1);
row('ratio steady CPU per frame / memcpy paced', fmt(ratioPaced, 3));
row('ratio first-frames CPU per frame / memcpy hot', fmt(ratioFirst, 2));
row('relay: frames/s', fmt(relay.relayed_fps, 3), '60.0 ± 0.5 %', fpsOk(relay.relayed_fps));
row('relay: frames / acks', `${relay.relayed_frames} / ${relay.acks}`, 'equal', relay.relayed_frames === relay.acks);
row('relay: interval p50 / p99 (µs)', `${fmt(relay.frame_interval_us_p50)} / ${fmt(relay.frame_interval_us_p99)}`);
row('relay: latency p50 / p99 (µs)', `${fmt(relay.relay_latency_us_p50)} / ${fmt(relay.relay_latency_us_p99)}`, 'p50 < 5556', relay.relay_latency_us_p50 < 5556);
row('relay: placeholder frames', relay.placeholder_frames, '0', relay.placeholder_frames === 0);
row('relay: host buffers queued / replaced', `${relay.host_buffers_queued} / ${relay.host_buffers_replaced}`);
row('no client: frames sent', noClient.placeholder_frames + noClient.relayed_frames, '0', noClient.placeholder_frames + noClient.relayed_frames === 0);
row('no client: acks/s', fmt(noClient.acks / noClient.duration_s, 2), '≈ 60');
row('no client: host buffers queued / replaced', `${noClient.host_buffers_queued} / ${noClient.host_buffers_replaced}`);
const copies = placeholder.buffers_copied + relay.buffers_copied + noClient.buffers_copied;
row('buffers copied (all scenarios)', copies, '0', copies === 0);
row('pool refusals (all scenarios)', placeholder.pool_refusals + relay.pool_refusals + noClient.pool_refusals);

const width = [0, 1, 2].map((i) => Math.max(...rows.map((r) => String(r[i]).length)));
console.log(['figure', 'value', 'goal'].map((h, i) => h.padEnd(width[i])).join('  '));
for (const r of rows) {
  console.log([String(r[0]).padEnd(width[0]), String(r[1]).padStart(width[1]), String(r[2]).padEnd(width[2]), r[3]].join('  '));
}
console.log(JSON.stringify({ placeholder, relay, noClient, memcpy_us: { hot: memcpyHot, paced: memcpyPaced } }));
