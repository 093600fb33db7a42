/** One installed font face. */
export interface FontDescriptor {
  /** File-system path of the font file. */
  path: string;
  postscriptName: string;
  family: string;
  /** Style name of the face within its family. */
  style: string;
  /** OpenType weight class: 100 thin ... 400 normal ... 700 bold ... 900 black. */
  weight: number;
  /** OpenType width class: 1 ultra-condensed ... 5 normal ... 9 ultra-expanded. */
  width: number;
  italic: boolean;
  /** Always false for installed faces. */
  oblique: boolean;
  monospace: boolean;
}

/**
 * A partial description to match. Texts are converted with String(), numbers
 * with Number() (fraction dropped; NaN means "not given"), flags by truth.
 * `weight` 700, `width` 3 or 7, `italic` and `monospace` also narrow the
 * platform's candidate list; weight and width otherwise act through the score.
 */
export interface FontRequest {
  postscriptName?: unknown;
  family?: unknown;
  style?: unknown;
  weight?: unknown;
  width?: unknown;
  italic?: unknown;
  oblique?: unknown;
  monospace?: unknown;
}

/**
 * Lists every installed face; the callback runs once, on a later turn, after
 * the callbacks of earlier calls. An exception it throws is an uncaught
 * exception of its environment.
 */
export function getAvailableFonts(callback: (fonts: FontDescriptor[]) => void): undefined;
export function getAvailableFontsSync(): FontDescriptor[];

/** Close matches (less than one weight step off, same width and italic state), best first. */
export function findFonts(request: FontRequest): FontDescriptor[];
export function findFontsSync(request: FontRequest): FontDescriptor[];

/** The best match, or an empty object when nothing matches at all. */
export function findFont(request: FontRequest): FontDescriptor | Record<string, never>;
export function findFontSync(request: FontRequest): FontDescriptor | Record<string, never>;

/** The face the platform draws `text` with when asked for the font `postscriptName`. */
export function substituteFont(postscriptName: string, text: string): FontDescriptor | Record<string, never>;
export function substituteFontSync(postscriptName: string, text: string): FontDescriptor | Record<string, never>;
