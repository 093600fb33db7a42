'use strict';
// A host that loads the addons with require(), in the main thread or, when
// host-worker.cjs starts it, in a Worker.
const { parentPort } = require('node:worker_threads');
const { exercise } = require('./exercise.cjs');

const report = (kind, value) => {
  const line = JSON.stringify([kind, value]);
  if (parentPort) parentPort.postMessage(line); else console.log(line);
};

exercise((name) => require(name), report).catch((error) => {
  console.error(error.stack);
  process.exitCode = 1;
});
