/** What getFontInfo reports about a font file's first face. */
export interface FontInfo {
  /** Family name (name ID 1), as UTF-8 text. */
  family_name: string;
  /** Subfamily name (name ID 2); the empty string when the font has none. */
  subfamily_name: string;
  /** FreeType's italic style flag. */
  italic: boolean;
  /** FreeType's bold style flag. */
  bold: boolean;
}

/**
 * Opens the font file at `path` with FreeType and reads its names and style
 * flags. Returns undefined, after a line on standard error, when the file
 * cannot be read as a font or has no family name. Throws an Error when
 * `path` is not a string.
 */
export function getFontInfo(path: string): FontInfo | undefined;
