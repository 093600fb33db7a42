// The same addons from a CommonJS host (an Electron main process written in
// TypeScript, say): `import x = require()` of each package.
import keywatch = require('keywatch');
import typecatalog = require('typecatalog');
import faceprobe = require('faceprobe');
import faultguard = require('faultguard');

// Stands for whatever the host does with a value.
function use(...values: unknown[]): void { void values; }

keywatch.startHook();
const registered: boolean = keywatch.registerCallback({
  key: 'MediaPlayPause', modifiers: {}, eventType: 'registerKeyup', callback: () => {},
});
const removed: undefined | false = keywatch.unregisterCallback({ key: 'MediaPlayPause' });
keywatch.unregisterAllCallbacks();
keywatch.stopHook();

const fonts: typecatalog.FontDescriptor[] = typecatalog.getAvailableFontsSync();
const info: faceprobe.FontInfo | undefined = faceprobe.getFontInfo(fonts[0].path);
const nothing: Record<string, never> = faultguard;
use(registered, removed, info, nothing);
