// ES module entry: the same addon object as require('faceprobe').
import { createRequire } from 'node:module';

const faceprobe = createRequire(import.meta.url)('./index.js');

export const { getFontInfo } = faceprobe;
export default faceprobe;
