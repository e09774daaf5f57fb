// What the page's painter spends, in headless Chromium at full speed, on
// each part of the cost model it weighs its pictures by (kCanvasArtCosts in
// src/platform/web/CanvasPainter.h): an item, an outline command, a pixel
// filled with a colour, a linear or a radial gradient, a pixel of a
// stroke's band, and a picture copied. Each is drawn many times on a
// canvas the size of a 2x stage and the browser made to turn it into
// pixels; the figure is the median of several runs.
//
//   node bench/web/canvas-costs.mjs
import { chromiumDriver } from './driver.mjs';

if (process.argv.includes('--help') || process.argv.includes('-h')) {
  console.log(`usage: node bench/web/canvas-costs.mjs

Times the canvas drawing the page's cost model counts, in headless Chromium
at full speed, and prints each figure beside the one the page uses.`);
  process.exit(0);
}

const chromium = chromiumDriver('canvas-costs');
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
const page = await browser.newPage();
const figures = await page.evaluate(() => {
  const c = document.createElement('canvas');
  c.width = 1600;
  c.height = 1200;
  const x = c.getContext('2d');
  const flush = () => x.getImageData(0, 0, 1, 1);
  // ns per unit of `draw(i)` done n times, less the flush.
  const time = (n, units, draw) => {
    const runs = [];
    for (let r = 0; r < 7; r++) {
      x.setTransform(1, 0, 0, 1, 0, 0);
      x.clearRect(0, 0, c.width, c.height);
      flush();
      const t0 = performance.now();
      for (let i = 0; i < n; i++) draw(i);
      flush();
      runs.push((performance.now() - t0) * 1e6 / (n * units));
    }
    runs.sort((a, b) => a - b);
    return runs[3];
  };
  const circle = (cx, cy, r) => {
    const p = new Path2D(), k = 0.5523 * r;
    p.moveTo(cx + r, cy);
    p.bezierCurveTo(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
    p.bezierCurveTo(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
    p.bezierCurveTo(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
    p.bezierCurveTo(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
    p.closePath();
    return p;
  };
  const out = {};
  // An item: a tiny outline, its paint set, filled.
  const dots = [];
  for (let i = 0; i < 4000; i++) dots.push(circle(10 + (i % 100) * 15, 10 + Math.floor(i / 100) * 15, 1.5));
  out.itemNs = time(4000, 1, (i) => { x.fillStyle = `rgba(${i % 255},80,120,0.9)`; x.fill(dots[i]); });
  // Commands: a small disc's outline in 2000 lines, less the same disc in
  // four curves.
  const ring = new Path2D();
  for (let i = 0; i < 2000; i++) {
    const a = (i / 2000) * 2 * Math.PI;
    if (i === 0) ring.moveTo(700 + 40 * Math.cos(a), 600 + 40 * Math.sin(a));
    else ring.lineTo(700 + 40 * Math.cos(a), 600 + 40 * Math.sin(a));
  }
  ring.closePath();
  const plain = circle(700, 600, 40);
  const lines = time(200, 2000, () => { x.fillStyle = 'rgba(20,80,120,0.9)'; x.fill(ring); });
  const curves = time(200, 2000, () => { x.fillStyle = 'rgba(20,80,120,0.9)'; x.fill(plain); });
  out.commandNs = Math.max(0, lines - curves);
  // Pixels of a filled box: a disc of radius 256 fills pi/4 of its box.
  const disc = circle(600, 600, 256), box = 512 * 512;
  out.solidNsPerPixel = time(30, box, () => { x.fillStyle = 'rgba(200,80,120,0.8)'; x.fill(disc); });
  const linear = x.createLinearGradient(344, 344, 856, 856);
  linear.addColorStop(0, 'rgba(255,0,0,0.8)');
  linear.addColorStop(1, 'rgba(0,0,255,0.6)');
  out.linearNsPerPixel = time(30, box, () => { x.fillStyle = linear; x.fill(disc); });
  const radial = x.createRadialGradient(600, 600, 0, 600, 600, 256);
  radial.addColorStop(0, 'rgba(255,200,0,0.9)');
  radial.addColorStop(0.6, 'rgba(255,0,100,0.5)');
  radial.addColorStop(1, 'rgba(0,0,255,0)');
  out.radialNsPerPixel = time(30, box, () => { x.fillStyle = radial; x.fill(disc); });
  // A stroke 4 pixels wide, counted as the model counts its band.
  x.lineWidth = 4;
  out.strokeNsPerPixel = time(30, (512 + 512) * 2 * 4, () => { x.strokeStyle = 'rgba(20,80,120,0.9)'; x.stroke(disc); });
  // A picture copied: a fixed part from many small ones, and per pixel.
  const picture = (w, h) => {
    const p = document.createElement('canvas');
    p.width = w;
    p.height = h;
    const px = p.getContext('2d');
    px.fillStyle = 'rgba(200,100,50,0.7)';
    px.fill(circle(w / 2, h / 2, w / 2));
    px.getImageData(0, 0, 1, 1);
    return p;
  };
  const small = picture(4, 4), large = picture(512, 512);
  out.copyNs = time(4000, 1, (i) => x.drawImage(small, (i % 100) * 15, Math.floor(i / 100) * 15));
  out.copyNsPerPixel = time(30, box, (i) => x.drawImage(large, 300 + (i % 5), 300));
  return out;
});
await browser.close();

const { readFileSync } = await import('node:fs');
const { repo } = await import('./driver.mjs');
const header = readFileSync(`${repo}/src/platform/web/CanvasPainter.h`, 'utf8');
for (const [name, ns] of Object.entries(figures)) {
  const used = header.match(new RegExp(`\\.${name} = ([0-9.]+)`));
  console.log(`${name.padEnd(17)} ${ns.toFixed(ns < 10 ? 2 : 0).padStart(8)} ns   (the page uses ${used ? used[1] : '?'})`);
}
