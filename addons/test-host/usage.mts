// A host written in TypeScript that imports every export of the addons as
// ES modules. Type-checked (not run) against the installed packages: each
// call must compile, each result must have exactly the type the addon's
// functions really return, and the lines marked @ts-expect-error must be
// refused.
import {
  startHook, stopHook, registerCallback, unregisterCallback, unregisterAllCallbacks,
} from 'keywatch';
import type { Hotkey } from 'keywatch';
import {
  getAvailableFonts, getAvailableFontsSync, findFonts, findFontsSync,
  findFont, findFontSync, substituteFont, substituteFontSync,
} from 'typecatalog';
import type { FontDescriptor, FontRequest } from 'typecatalog';
import { getFontInfo } from 'faceprobe';
import type { FontInfo } from 'faceprobe';
import faultguard from 'faultguard';

type Equal<A, B> = (<T>() => T extends A ? 1 : 2) extends (<T>() => T extends B ? 1 : 2) ? true : false;
// Stands for whatever the host does with a value.
function use(...values: unknown[]): void { void values; }
function sameType<A, B>(proof: Equal<A, B>): void { void proof; }

// keywatch
const hotkey: Hotkey = {
  key: 'KeyA', modifiers: { ctrl: true, shift: false }, eventType: 'registerKeydown', callback: () => {},
};
sameType<ReturnType<typeof startHook>, undefined>(true);
sameType<ReturnType<typeof registerCallback>, boolean>(true);
// undefined when the key name is known, false (after a printed line) when it is not
sameType<ReturnType<typeof unregisterCallback>, undefined | false>(true);
sameType<ReturnType<typeof unregisterAllCallbacks>, undefined>(true);
sameType<ReturnType<typeof stopHook>, undefined>(true);
startHook();
if (!registerCallback(hotkey)) use('refused');
registerCallback({ key: 'F5', modifiers: {}, eventType: 'registerKeyup', callback: () => {} });
if (unregisterCallback({ key: 'KeyA' }) === false) use('unknown key');
unregisterCallback(hotkey);
unregisterAllCallbacks();
stopHook();
// @ts-expect-error the modifiers object is required
registerCallback({ key: 'KeyA', eventType: 'registerKeydown', callback: () => {} });
// @ts-expect-error the event type is one of two names
registerCallback({ key: 'KeyA', modifiers: {}, eventType: 'keydown', callback: () => {} });

// typecatalog
const request: FontRequest = { family: 'DejaVu Sans', weight: 700, italic: false };
sameType<ReturnType<typeof getAvailableFonts>, undefined>(true);
sameType<ReturnType<typeof getAvailableFontsSync>, FontDescriptor[]>(true);
sameType<ReturnType<typeof findFonts>, FontDescriptor[]>(true);
sameType<ReturnType<typeof findFontsSync>, FontDescriptor[]>(true);
sameType<ReturnType<typeof findFont>, FontDescriptor | Record<string, never>>(true);
sameType<ReturnType<typeof findFontSync>, FontDescriptor | Record<string, never>>(true);
sameType<ReturnType<typeof substituteFont>, FontDescriptor | Record<string, never>>(true);
sameType<ReturnType<typeof substituteFontSync>, FontDescriptor | Record<string, never>>(true);
getAvailableFonts((fonts) => use(fonts.map((font) => font.postscriptName)));
const weights: number[] = getAvailableFontsSync().map((font) => font.weight);
const matches: FontDescriptor[] = [...findFonts(request), ...findFontsSync({ monospace: true })];
const best = findFontSync(request);
if ('path' in best) use(best.path, best.italic, best.width);
const alsoBest = findFont({ postscriptName: 'DejaVuSans-Bold' });
const drawnWith = substituteFontSync('DejaVuSans', '字体');
const drawnWithToo = substituteFont('DejaVuSans', 'text');
use(weights, matches, alsoBest, drawnWith, drawnWithToo);
// @ts-expect-error a request is an object
findFontsSync('DejaVu Sans');
// @ts-expect-error a misspelt request property
findFontSync({ famly: 'DejaVu Sans' });

// faceprobe
sameType<ReturnType<typeof getFontInfo>, FontInfo | undefined>(true);
const info = getFontInfo('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf');
if (info !== undefined) {
  const names: string = `${info.family_name} ${info.subfamily_name}`;
  const flags: boolean = info.bold || info.italic;
  use(names, flags);
}
// @ts-expect-error the path is a string
getFontInfo(42);

// faultguard: loads, exports nothing
sameType<typeof faultguard, Record<string, never>>(true);
