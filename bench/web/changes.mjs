// The first frame after every change of screen and of makeover stage in
// headless Chromium with the CPU slowed 4x through the DevTools protocol (a
// mid-range phone), on a 2x screen: the tick, the paint and the canvas made
// to finish its drawing, for the frame that first shows the new screen or
// stage, each frame followed by the pause the page leaves before the next
// tick. Reports each, the median and the worst (target: at most 33 ms).
//
//   node bench/web/changes.mjs     (after cmake --build --preset web; it
//                                   installs the tests' npm packages itself)
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromiumDriver } from './driver.mjs';

const kTargetMs = 33, kSlowdown = 4;
const noPause = process.argv.includes('--no-pause');
if (process.argv.includes('--help') || process.argv.includes('-h')) {
  console.log(`usage: node bench/web/changes.mjs [--no-pause]

After cmake --build --preset web: plays a makeover in headless Chromium with
the CPU ${kSlowdown}x slower, on a 2x screen, and times the first frame after each
change of screen and of stage (target: at most ${kTargetMs} ms). Each frame is
followed by the pause the page leaves until the next tick, in which the game
makes ready what the next screens need; --no-pause leaves that out. The exit
status is 1 when the worst passes the target.`);
  process.exit(0);
}

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
if (!fs.existsSync(path.join(process.env.MAKEOVER_WEB_DIR || path.join(repo, 'build/web'), 'build.json'))) {
  console.error('changes: build the web build (cmake --preset web && cmake --build --preset web) first');
  process.exit(1);
}
const chromium = chromiumDriver('changes');
const { serve } = await import(path.join(repo, 'tests/web/lib.mjs'));

const server = await serve();
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
const context = await browser.newContext({ viewport: { width: 800, height: 600 }, deviceScaleFactor: 2 });
const page = await context.newPage();
await page.goto(server.url + '?clock=manual');
await page.waitForFunction(() => document.documentElement.dataset.state === 'playing', null, { timeout: 60000 });
const cdp = await context.newCDPSession(page);
await cdp.send('Emulation.setCPUThrottlingRate', { rate: kSlowdown });

const changes = await page.evaluate((pauses) => {
  const m = window.makeover;
  const MOVE = 0, PRESS = 1, RELEASE = 2;
  const tick = 1000 / 30;
  const clip = '@screen.mcCheese';
  const ctx = document.getElementById('stage').getContext('2d');
  const out = [];
  const where = () => {
    const s = m.query('@screen').class;
    const c = m.query(clip);
    return c && c.present !== false && c.frame ? `${s} stage ${c.frame}` : s;
  };
  let shown = where();
  // One frame: the tick, the paint, the canvas made to finish its drawing;
  // then the pause the page leaves until the next tick is due, untimed.
  const step = () => {
    const start = performance.now();
    m.advance(tick);
    const painted = performance.now();
    ctx.getImageData(0, 0, 1, 1);
    const end = performance.now();
    const ms = end - start;
    const now = where();
    if (now !== shown) out.push({ to: now, ms, pixels: end - painted });
    shown = now;
    if (pauses) m.idle(Math.max(0, tick - ms));
  };
  const wait = (ms) => { for (let t = 0; t < ms; t += tick) step(); };
  const centre = (p) => { const b = m.query(p).bounds; return [(b[0] + b[2]) / 2, (b[1] + b[3]) / 2]; };
  const tap = (p) => { const [x, y] = centre(p); m.pointer(MOVE, x, y); m.pointer(PRESS, x, y); m.pointer(RELEASE, x, y); };
  const until = (test, ms = 60000) => { for (let t = 0; !test(); t += tick) { if (t > ms) throw new Error('stuck: ' + test); step(); } };
  const screen = (name) => () => m.query('@screen').class === name;
  const frame = (n) => () => m.query(clip).frame === n;

  until(screen('SplashScreen'));
  wait(500);
  tap('@screen.playBtn');
  until(screen('GamePlay'));
  wait(500);
  tap('@screen.Panle_mc1');
  until(screen('Player_Mask_1'));
  wait(500);
  for (let n = 1; n <= 16; n++) { if (n > 1) wait(1000); tap(`${clip}.bal${n}`); }
  until(frame(2), 3000);
  wait(500);
  tap(`${clip}.Next_btn`);
  for (let stage = 3; stage <= 7; stage++) {
    until(frame(stage), 3000);
    wait(500);
    tap(`${clip}.pan_brust${stage - 2}`);
    const b = m.query(`${clip}.hit1`).bounds, y = (b[1] + b[3]) / 2;
    for (let i = 0; i <= 16; i++) { m.pointer(MOVE, b[0] + ((b[2] - b[0]) * (i % 9)) / 8, y); step(); }
    until(frame(stage + 1), 30000);
  }
  wait(500);
  tap(`${clip}.Next_btn`);
  until(frame(9), 1000);
  wait(500);
  tap(`${clip}.Next_btn`);
  until(frame(10), 1000);
  wait(500);
  return out;
}, !noPause);
await context.close();
await browser.close();
server.close();

for (const c of changes) {
  console.log(`  to ${c.to}: ${c.ms.toFixed(1)} ms (the browser turning it into pixels ${c.pixels.toFixed(1)})`);
}
const times = changes.map((c) => c.ms).sort((a, b) => a - b);
const worst = changes.reduce((w, c) => (c.ms > w.ms ? c : w), { ms: 0, to: '-' });
console.log(`web, CPU ${kSlowdown}x slower, 2x screen: first frame after ${changes.length} changes of screen or stage: ` +
  `median ${times[Math.floor(times.length / 2)].toFixed(1)} ms, worst ${worst.ms.toFixed(1)} ms (to ${worst.to}) ` +
  `(target <= ${kTargetMs} ms)${noPause ? " with no pauses" : ""}`);
if (worst.ms > kTargetMs) process.exitCode = 1;
