// ES module entry: the same (empty) module object as require('faultguard').
import { createRequire } from 'node:module';

const faultguard = createRequire(import.meta.url)('./index.js');

export default faultguard;
