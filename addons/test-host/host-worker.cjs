'use strict';
// A host that loads the addons in a Worker thread.
const { Worker } = require('node:worker_threads');
const path = require('node:path');

const worker = new Worker(path.join(__dirname, 'host-require.cjs'));
worker.on('message', (line) => console.log(line));
worker.on('error', (error) => {
  console.error(error.stack);
  process.exitCode = 1;
});
worker.on('exit', (code) => {
  if (code !== 0) process.exitCode = code;
});
