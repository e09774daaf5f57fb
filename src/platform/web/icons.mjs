// Draws the home-screen icons from our own art: a model's portrait (rendered
// by `makeover --render`) on a rounded tile of the palette, at 192 and 512 px,
// and a maskable one, whose tile is the whole square and whose face keeps
// inside the circle every launcher's mask leaves (80% of the side).
//
//   node icons.mjs PORTRAIT.png OUTDIR
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const [portrait, outDir] = process.argv.slice(2);
if (!portrait || !outDir) {
  console.error('usage: node icons.mjs PORTRAIT.png OUTDIR');
  process.exit(1);
}
const require = createRequire(path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../../tests/web/package.json'));
const { chromium } = require('playwright-core');
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
const page = await browser.newPage();
const data = fs.readFileSync(portrait).toString('base64');
const icons = await page.evaluate(async (b64) => {
  const img = new Image();
  img.src = 'data:image/png;base64,' + b64;
  await img.decode();
  const out = {};
  for (const size of [192, 512]) {
    const c = document.createElement('canvas');
    c.width = c.height = size;
    const x = c.getContext('2d');
    const u = size / 512;
    const tile = new Path2D();
    tile.roundRect(0, 0, size, size, 112 * u);
    const bg = x.createLinearGradient(0, 0, size, size);
    bg.addColorStop(0, '#FFB3C9');
    bg.addColorStop(1, '#FF5C8A');
    x.fillStyle = bg;
    x.fill(tile);
    // The face, from brow to chin, inside the panel's frame; it sits in the
    // tile's safe zone.
    const side = img.naturalWidth;
    const inner = new Path2D();
    inner.roundRect(56 * u, 56 * u, 400 * u, 400 * u, 84 * u);
    x.save();
    x.clip(inner);
    x.drawImage(img, side * 0.08, side * 0.2, side * 0.84, side * 0.84, 56 * u, 56 * u, 400 * u, 400 * u);
    x.restore();
    x.lineWidth = 10 * u;
    x.strokeStyle = '#C2185B';
    x.stroke(inner);
    out[size] = c.toDataURL('image/png').split(',')[1];
  }
  {
    const size = 512;
    const c = document.createElement('canvas');
    c.width = c.height = size;
    const x = c.getContext('2d');
    const bg = x.createLinearGradient(0, 0, size, size);
    bg.addColorStop(0, '#FFB3C9');
    bg.addColorStop(1, '#FF5C8A');
    x.fillStyle = bg;
    x.fillRect(0, 0, size, size);
    const r = 186;
    const inner = new Path2D();
    inner.arc(size / 2, size / 2, r, 0, Math.PI * 2);
    x.save();
    x.clip(inner);
    const side = img.naturalWidth;
    x.drawImage(img, side * 0.08, side * 0.2, side * 0.84, side * 0.84, size / 2 - r, size / 2 - r, 2 * r, 2 * r);
    x.restore();
    x.lineWidth = 10;
    x.strokeStyle = '#C2185B';
    x.stroke(inner);
    out['maskable-512'] = c.toDataURL('image/png').split(',')[1];
  }
  return out;
}, data);
fs.mkdirSync(outDir, { recursive: true });
for (const [size, b64] of Object.entries(icons)) fs.writeFileSync(path.join(outDir, `icon-${size}.png`), Buffer.from(b64, 'base64'));
await browser.close();
console.log(`icons: ${outDir}/icon-192.png, icon-512.png, icon-maskable-512.png`);
