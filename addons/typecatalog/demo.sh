#!/bin/bash
# Lists a few installed font families, finds the best bold match for one of
# them and asks which face draws a CJK text, over the machine's fonts.
cd "$(dirname "$0")"
node -e '
const catalog = require(".");
const fonts = catalog.getAvailableFontsSync();
const families = [...new Set(fonts.map((f) => f.family))].sort();
console.log(`${fonts.length} faces in ${families.length} families, e.g.: ${families.slice(0, 6).join(", ")}`);
const family = families.includes("DejaVu Sans") ? "DejaVu Sans" : families[0];
const bold = catalog.findFontSync({ family, weight: 700 });
console.log(`best bold ${family}: ${bold.postscriptName} (${bold.style}, weight ${bold.weight}) ${bold.path}`);
const regular = catalog.findFontSync({ family, weight: 400 });
const text = "字体 Fonts";
const face = catalog.substituteFontSync(regular.postscriptName, text);
console.log(`"${text}" asked of ${regular.postscriptName} is drawn with ${face.postscriptName} (${face.family})`);
catalog.getAvailableFonts((all) => console.log(`asynchronous listing: ${all.length} faces`));
'
