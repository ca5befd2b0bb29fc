// sheet.mjs: a sequence's frames laid side by side on one picture, each scaled down, so a motion
// can be looked at in one view. Usage: node sheet.mjs OUT.png SCALE FRAME.png...
import {readFileSync, writeFileSync} from 'node:fs';

import {decodePng, encodePng} from '../../../web/png.mjs';

const [out, scaleArg, ...files] = process.argv.slice(2);
if (!out || !files.length) throw new Error('usage: node sheet.mjs OUT.png SCALE FRAME.png...');
const scale = Number(scaleArg) || 4;
const frames = files.map((f) => decodePng(readFileSync(f)));
const w = Math.floor(frames[0].width / scale), h = Math.floor(frames[0].height / scale);
const perRow = Math.min(frames.length, 8), gap = 4;
const rowsN = Math.ceil(frames.length / perRow);
const W = perRow * (w + gap), H = rowsN * (h + gap);
const rgba = Buffer.alloc(W * H * 4, 255);
frames.forEach((f, k) => {
  const ox = (k % perRow) * (w + gap), oy = Math.floor(k / perRow) * (h + gap);
  // Each pixel the mean of its scale x scale block.
  for (let y = 0; y < h; ++y)
    for (let x = 0; x < w; ++x)
      for (let c = 0; c < 4; ++c) {
        let sum = 0;
        for (let dy = 0; dy < scale; ++dy)
          for (let dx = 0; dx < scale; ++dx) sum += f.rgba[((y * scale + dy) * f.width + x * scale + dx) * 4 + c];
        rgba[((oy + y) * W + ox + x) * 4 + c] = Math.round(sum / (scale * scale));
      }
});
writeFileSync(out, encodePng({width: W, height: H, rgba}));
