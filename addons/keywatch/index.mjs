// ES module entry: the same addon object as require('keywatch').
import { createRequire } from 'node:module';

const keywatch = createRequire(import.meta.url)('./index.js');

export const {
  startHook, stopHook, registerCallback, unregisterCallback, unregisterAllCallbacks,
} = keywatch;
export default keywatch;
