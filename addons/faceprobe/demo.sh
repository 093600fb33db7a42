#!/bin/bash
# Shows the font info of a few installed fonts (those present of the list
# below, else the first few found) and of one test fixture.
set -euo pipefail
cd "$(dirname "$0")"
fonts=()
for file in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
            /usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf \
            /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf \
            /usr/share/fonts/truetype/noto/NotoSerif-Italic.ttf \
            /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc; do
  if [[ -f $file ]]; then fonts+=("$file"); fi
done
if ((${#fonts[@]} == 0)); then
  mapfile -t fonts < <(find /usr/share/fonts -type f \( -name '*.ttf' -o -name '*.otf' \) 2>/dev/null | sort | head -n 3)
fi
node -e '
const { getFontInfo } = require(".");
for (const file of process.argv.slice(1)) {
  console.log(`${file}\n    ${JSON.stringify(getFontInfo(file))}`);
}
' "${fonts[@]}" "$PWD/fixtures/mac-roman.ttf"
