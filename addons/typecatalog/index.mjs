// ES module entry: the same addon object as require('typecatalog').
import { createRequire } from 'node:module';

const typecatalog = createRequire(import.meta.url)('./index.js');

export const {
  getAvailableFonts, getAvailableFontsSync, findFonts, findFontsSync,
  findFont, findFontSync, substituteFont, substituteFontSync,
} = typecatalog;
export default typecatalog;
