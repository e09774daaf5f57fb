// The heaviest scene in headless Chromium against the native build: the
// finish stage with 100 placed stickers (every other one grown and turned
// with the tools), one of them dragged in a circle, ticked and painted frame
// after frame on a 2x screen. Reports median and p99 frame times of both and
// their ratio (target: web p99 at most 1.6x native p99), and what a first
// visit transfers, gzip-compressed (target: at most 3 MB), and the time from
// navigation to the intro's first picture on a first visit (target: 2 s);
// then the first visit on a slow phone of first-visit.mjs.
//
//   node bench/web/finish.mjs      (after cmake --build --preset web and the
//                                   release preset's finish_bench; it
//                                   installs the tests' npm packages itself)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromiumDriver, repo, requireBuilds } from './driver.mjs';

if (process.argv.includes('--help') || process.argv.includes('-h')) {
  console.log(`usage: node bench/web/finish.mjs

After cmake --build --preset web and the release preset's finish_bench: the
finish stage with 100 placed stickers, one dragged in a circle, painted frame
after frame on a 2x screen in headless Chromium and by the native build.
The circle is dragged twice and timed the second time, as the native run
follows a first run of the same drag; the first drag's figures are printed
too, and a third, untimed drag counts the drawing calls a frame makes on the
canvases. Reports median and p99 frame times of both and their ratio (target: web p99
at most 1.6x native p99), and what a first visit transfers, gzip-compressed
(target: at most 3 MB), and the time from navigation to the intro's first
picture on a first visit with the page's own clock (target: at most 2 s).
Then runs bench/web/first-visit.mjs: the same first visit with the CPU slowed
4x on a 1.6 Mbps / 150 ms link (targets: the intro's first picture within 3 s,
no task over 200 ms until the title).`);
  process.exit(0);
}

const nativeBench = requireBuilds('finish', 'finish_bench');

const chromium = chromiumDriver('finish');
const { serve, webDir } = await import(path.join(repo, 'tests/web/lib.mjs'));

// What a first visit fetches: the page, its style and modules, the build list,
// the compiled game, the library and the music one browser picks.
function firstLoad() {
  const build = JSON.parse(fs.readFileSync(path.join(webDir, 'build.json'), 'utf8'));
  const modules = Object.keys(build.sizes).filter((f) => f.startsWith('js/'));
  const files = ['index.html', 'style.css', ...modules, 'build.json', 'manifest.webmanifest', 'icons/icon-192.png',
    build.js, build.wasm, ...build.library, ...Object.values(build.sounds).map((s) => s.opus)];
  let raw = 0, gz = 0;
  for (const f of files) {
    const b = fs.readFileSync(path.join(webDir, f));
    raw += b.length;
    gz += /\.(png|ogg|mp3)$/.test(f) ? b.length : zlib.gzipSync(b, { level: 9 }).length;
  }
  return { files: files.length, raw, gz };
}

function nativeFinish() {
  const r = spawnSync(nativeBench, [path.join(repo, 'assets')], { encoding: 'utf8' });
  const m = r.stdout.match(/scale 2: .*damage-tracked median ([\d.]+) ms p99 ([\d.]+) ms/);
  const f = r.stdout.match(/scale 2: damage-tracked whole frame .* median ([\d.]+) ms p99 ([\d.]+) ms/);
  if (!m || !f) return null;
  return { median: Number(m[1]), p99: Number(m[2]), frame: { median: Number(f[1]), p99: Number(f[2]) } };
}

const server = await serve();
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
const context = await browser.newContext({ viewport: { width: 800, height: 600 }, deviceScaleFactor: 2 });
const page = await context.newPage();
const t0 = Date.now();
await page.goto(server.url + '?clock=manual');
await page.waitForFunction(() => document.documentElement.dataset.state === 'playing', null, { timeout: 30000 });
const loadMs = Date.now() - t0;

const result = await page.evaluate(() => {
  const m = window.makeover;
  const MOVE = 0, PRESS = 1, RELEASE = 2;
  const tick = 1000 / 30;
  const clip = '@screen.mcCheese';
  const centre = (p) => { const b = m.query(p).bounds; return [(b[0] + b[2]) / 2, (b[1] + b[3]) / 2]; };
  const tap = (p) => { const [x, y] = centre(p); m.pointer(MOVE, x, y); m.pointer(PRESS, x, y); m.pointer(RELEASE, x, y); };
  const until = (test, ms = 60000) => { for (let t = 0; !test(); t += tick) { if (t > ms) throw new Error('stuck: ' + test); m.advance(tick); } };
  const screen = (name) => () => m.query('@screen').class === name;
  const frame = (n) => () => m.query(clip).frame === n;

  until(screen('SplashScreen'));
  tap('@screen.playBtn');
  until(screen('GamePlay'));
  tap('@screen.Panle_mc1');
  until(screen('Player_Mask_1'));
  for (let n = 1; n <= 16; n++) { if (n > 1) m.advance(1000); tap(`${clip}.bal${n}`); }
  until(frame(2), 3000);
  tap(`${clip}.Next_btn`);
  for (let stage = 3; stage <= 7; stage++) {
    tap(`${clip}.pan_brust${stage - 2}`);
    const b = m.query(`${clip}.hit1`).bounds, y = (b[1] + b[3]) / 2;
    for (let i = 0; i <= 16; i++) { m.pointer(MOVE, b[0] + ((b[2] - b[0]) * (i % 9)) / 8, y); m.advance(tick); }
    until(frame(stage + 1), 30000);
  }
  tap(`${clip}.Next_btn`);
  until(frame(9), 1000);
  for (let i = 0; i < 100; i++) {
    const [px, py] = centre(`${clip}.b_mc${(i % 20) + 1}`);
    const tx = 190 + (i % 10) * 24, ty = 130 + Math.floor(i / 10) * 34;
    m.pointer(MOVE, px, py); m.pointer(PRESS, px, py);
    m.pointer(MOVE, (px + tx) / 2, (py + ty) / 2); m.pointer(MOVE, tx, ty); m.pointer(RELEASE, tx, ty);
    if (i % 2 === 0) { for (let k = 0; k < 2; k++) tap(`${clip}.tBtns0`); for (let k = 0; k < 3; k++) tap(`${clip}.tBtns2`); }
    m.advance(tick);
  }
  tap(`${clip}.Next_btn`);
  until(frame(10), 1000);
  m.advance(1000);

  // One frame: the drag step, the tick, the paint, and the canvas made to
  // finish its drawing (a one-pixel read), as a shown frame needs.
  const ctx = document.getElementById('stage').getContext('2d');
  const cx = 190 + 5 * 24, cy = 130 + 5 * 34;
  // The same circle twice, timed the second time: the native benchmark's
  // damage-tracked run follows a full-redraw run of the same drag, so its
  // kept pictures are made before it is timed, and so are these.
  // `measure` reads what a frame is measured by (the clock, or a count).
  const drag = (measure = () => performance.now()) => {
    const out = [];
    m.pointer(MOVE, cx, cy); m.pointer(PRESS, cx, cy);
    m.advance(tick);
    for (let f = 0; f < 300; f++) {
      const a = f * 0.1;
      const start = measure();
      m.pointer(MOVE, cx + 30 * Math.cos(a), cy + 30 * Math.sin(a));
      m.advance(tick);
      ctx.getImageData(0, 0, 1, 1);
      out.push(measure() - start);
    }
    m.pointer(RELEASE, cx, cy);
    m.advance(tick);
    return out;
  };
  const coldTimes = drag().sort((x, y) => x - y);
  const times = drag();
  times.sort((x, y) => x - y);
  // Once more, untimed, counting what a frame asks of the canvases: every
  // call costs a crossing into the browser and a step of its drawing.
  const proto = CanvasRenderingContext2D.prototype;
  const counted = ['save', 'restore', 'setTransform', 'transform', 'clip', 'fill', 'stroke', 'drawImage', 'fillRect',
    'createLinearGradient', 'createRadialGradient'];
  const originals = counted.map((name) => proto[name]);
  let calls = 0;
  counted.forEach((name, i) => { proto[name] = function (...args) { ++calls; return originals[i].apply(this, args); }; });
  const counts = drag(() => calls).sort((x, y) => x - y);
  counted.forEach((name, i) => { proto[name] = originals[i]; });
  const stickers = m.query(`${clip}.[${m.query(clip).children - 21}]`).children;
  return { median: times[150], p99: times[Math.floor(times.length * 0.99)], stickers, calls: counts[150],
    coldMedian: coldTimes[150], coldP99: coldTimes[Math.floor(coldTimes.length * 0.99)],
    canvas: [document.getElementById('stage').width, document.getElementById('stage').height] };
});
await context.close();

// A first visit with the page's own clock: from the start of navigation to
// the intro's first picture on the canvas, on a phone-sized 3x screen.
const cold = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
const coldPage = await cold.newPage();
await coldPage.goto(server.url);
const introMs = await coldPage.waitForFunction(() => {
  const m = performance.getEntriesByName('makeover-first-frame')[0];
  return m ? m.startTime : 0;
}, null, { timeout: 30000 }).then((h) => h.jsonValue());
await cold.close();
await browser.close();
server.close();

const size = firstLoad();
const native = nativeFinish();
console.log(`web: finish stage, ${result.stickers} stickers, one dragged, canvas ${result.canvas.join('x')}: ` +
  `median ${result.median.toFixed(2)} ms, p99 ${result.p99.toFixed(2)} ms ` +
  `(the first drag, while the kept pictures are made: median ${result.coldMedian.toFixed(2)} ms, p99 ${result.coldP99.toFixed(2)} ms); ` +
  `median ${result.calls} drawing calls a frame`);
if (!native) {
  console.error(`finish: ${nativeBench} gave no scale-2 figures`);
  process.exitCode = 1;
} else {
  // Like for like: both frames step the pointer, tick and paint.
  const n = native.frame;
  console.log(`native (finish_bench, scale 2, damage-tracked, pointer step + tick + paint): median ${n.median.toFixed(2)} ms, p99 ${n.p99.toFixed(2)} ms` +
    ` (the paint alone: median ${native.median.toFixed(2)} ms, p99 ${native.p99.toFixed(2)} ms)`);
  console.log(`ratio web/native: median ${(result.median / n.median).toFixed(2)}x, p99 ${(result.p99 / n.p99).toFixed(2)}x (target p99 <= 1.6x)`);
}
console.log(`first load: ${size.files} files, ${(size.raw / 1e6).toFixed(2)} MB, ${(size.gz / 1e6).toFixed(2)} MB gzip-compressed (target <= 3 MB)`);
console.log(`page load to playing: ${loadMs} ms (manual clock)`);
console.log(`first visit, navigation start to the intro's first picture: ${introMs.toFixed(0)} ms (target <= 2000 ms)`);

// The same first visit on a slow phone: CPU slowed 4x, a 1.6 Mbps / 150 ms
// link, a cold cache (first-visit.mjs, which prints its figures beside their
// targets and fails when one is missed).
const slow = spawnSync(process.execPath, [path.join(repo, 'bench/web/first-visit.mjs')], { stdio: 'inherit' });
if (slow.status !== 0) process.exitCode = 1;
