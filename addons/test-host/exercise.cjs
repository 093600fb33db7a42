'use strict';
// What a host application does with the installed addons: one real call of
// each. The host-* scripts load the addons (require, Worker, import) and
// hand them over; results go to the test as [kind, value] lines through
// `report`.
//
// Environment: HOST_ADDONS (the addons to exercise, comma-separated; default
// all four), HOST_FONT (a font file for faceprobe). keywatch starts its hook,
// registers F12, reports 'keywatch-ready' and waits until the test presses F12
// on the display named by DISPLAY, then stops the hook. With HOST_KEYS=none
// (where nothing can press keys, or the hook needs a grant the host lacks)
// it registers F12, removes it and stops the hook without waiting.

const exportNames = (addon) => Object.keys(addon).filter((key) => key !== 'default').sort();

const calls = {
  faultguard: async (faultguard) => ({ exports: exportNames(faultguard) }),

  typecatalog: async (typecatalog) => {
    const fonts = typecatalog.getAvailableFontsSync();
    return { exports: exportNames(typecatalog), fonts: fonts.length };
  },

  faceprobe: async (faceprobe) => ({
    exports: exportNames(faceprobe),
    info: faceprobe.getFontInfo(process.env.HOST_FONT),
  }),

  keywatch: async (keywatch, report) => {
    keywatch.startHook();
    let pressed;
    const fired = new Promise((resolve) => { pressed = resolve; });
    const registered = keywatch.registerCallback({
      key: 'F12', modifiers: {}, eventType: 'registerKeydown', callback: () => pressed(),
    });
    report('keywatch-ready', registered);
    const keys = process.env.HOST_KEYS !== 'none';
    if (keys) await fired;
    keywatch.unregisterAllCallbacks();
    keywatch.stopHook();
    return { exports: exportNames(keywatch), fired: keys };
  },
};

function wantedAddons() {
  return (process.env.HOST_ADDONS || 'faultguard,typecatalog,faceprobe,keywatch').split(',');
}

// `load(name)` gives the addon's module object (may be a promise).
async function exercise(load, report) {
  for (const name of wantedAddons()) {
    const addon = await load(name);
    report(name, await calls[name](addon, report));
  }
}

module.exports = { exercise };
