// The brush drag in headless Chromium against the native build: every brush
// stage of every model while the player strokes its first zone back and
// forth, frame after frame on a 2x screen, as frame_bench strokes it, with
// the page's pause after each frame (untimed). Reports median and p99 frame
// times (the pointer step, the tick, the paint and the canvas made to finish
// its drawing), natively and with the CPU slowed 4x, and native frame_bench's
// brush drag at 2x beside them (target: web p99 at most 1.6x native p99).
//
//   node bench/web/brush.mjs      (after cmake --build --preset web and the
//                                  release preset's frame_bench; it installs
//                                  the tests' npm packages itself)
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { chromiumDriver, repo, requireBuilds } from './driver.mjs';

if (process.argv.includes('--help') || process.argv.includes('-h')) {
  console.log(`usage: node bench/web/brush.mjs

After cmake --build --preset web and the release preset's frame_bench: every
brush stage of every model while its first zone is stroked back and forth,
100 frames a stage, painted frame after frame on a 2x screen in headless
Chromium, with the page's pause after each frame; then the same with the CPU
slowed 4x; then frame_bench --drags-only for the native figure. Reports median
and p99 frame times and the ratio of the p99s (target: at most 1.6x native).`);
  process.exit(0);
}

const nativeBench = requireBuilds('brush', 'frame_bench');

const chromium = chromiumDriver('brush');
const { serve } = await import(path.join(repo, 'tests/web/lib.mjs'));

function nativeBrush() {
  const r = spawnSync(nativeBench, ['--assets', path.join(repo, 'assets'), '--drags-only'], { encoding: 'utf8' });
  const m = r.stdout.match(/drag, brush over each brush stage's first zone, 2x: median ([\d.]+) ms p99 ([\d.]+) ms/);
  return m ? { median: Number(m[1]), p99: Number(m[2]) } : null;
}

// One model's five brush stages in a fresh page, the CPU slowed `throttle`
// times: the frame times.
async function stroke(browser, server, model, throttle) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, deviceScaleFactor: 2 });
  const page = await context.newPage();
  await page.goto(server.url + '?clock=manual');
  await page.waitForFunction(() => document.documentElement.dataset.state === 'playing', null, { timeout: 30000 });
  if (throttle > 1) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  }
  const times = await page.evaluate((model) => {
    const m = window.makeover;
    const MOVE = 0, PRESS = 1, RELEASE = 2;
    const tick = 1000 / 30;
    const clip = '@screen.mcCheese';
    const centre = (p) => { const b = m.query(p).bounds; return [(b[0] + b[2]) / 2, (b[1] + b[3]) / 2]; };
    const tap = (p) => { const [x, y] = centre(p); m.pointer(MOVE, x, y); m.pointer(PRESS, x, y); m.pointer(RELEASE, x, y); };
    const until = (test, ms = 60000) => { for (let t = 0; !test(); t += tick) { if (t > ms) throw new Error('stuck: ' + test); m.advance(tick); } };
    const screen = (name) => () => m.query('@screen').class === name;
    const frame = (n) => () => m.query(clip).frame === n;
    const ctx = document.getElementById('stage').getContext('2d');
    const out = [];
    {
      until(screen('SplashScreen'));
      tap('@screen.playBtn');
      until(screen('GamePlay'));
      tap(`@screen.Panle_mc${model}`);
      until(screen(`Player_Mask_${model}`));
      // The bubbles a second apart, each as it shows, until the mask is on.
      const shows = (name) => { const q = m.query(`${clip}.${name}`); return q && q.visible; };
      for (let n = 1; n <= 17 && !frame(2)(); n++) {
        if (n > 1) m.advance(1000);
        const name = (n === 16 ? ['bal16', 'aa'] : [`bal${n}`]).find(shows);
        if (name) tap(`${clip}.${name}`);
      }
      until(frame(2), 20000);
      tap(`${clip}.Next_btn`);
      for (let stage = 3; stage <= 7; stage++) {
        until(frame(stage), 1000);
        tap(`${clip}.pan_brust${stage - 2}`);
        m.advance(tick);
        m.idle(12);
        const z = m.query(`${clip}.hit1`).bounds;
        const w = z[2] - z[0], h = z[3] - z[1];
        for (let f = 0; f < 100; f++) {
          const x = z[0] + w * (0.2 + 0.3 * (1 - Math.cos(f * 0.12)));
          const y = (z[1] + z[3]) / 2 + h * 0.2 * Math.sin(f * 0.05);
          const start = performance.now();
          m.pointer(MOVE, x, y);
          m.advance(tick);
          ctx.getImageData(0, 0, 1, 1);
          out.push(performance.now() - start);
          m.idle(12);
        }
        // The rest of the stage, untimed: strokes along each shown zone's
        // middle, then the bar runs on to the next stage.
        for (let k = 0; k < 50 && !frame(stage + 1)(); k++) {
          for (const name of ['hit1', 'hit2', 'hit3']) {
            const q = m.query(`${clip}.${name}`);
            if (!q || !q.visible) continue;
            const b = q.bounds, y = (b[1] + b[3]) / 2;
            for (let i = 0; i <= 16; i++) { m.pointer(MOVE, b[0] + ((b[2] - b[0]) * (i % 9)) / 8, y); m.advance(tick); }
          }
          for (let t = 0; t < 3000 && !frame(stage + 1)(); t += tick) m.advance(tick);
        }
        if (!frame(stage + 1)()) throw new Error(`stage ${stage} never ended`);
      }
    }
    return out;
  }, model);
  await context.close();
  return times;
}

// The four models, the CPU slowed `throttle` times.
async function run(browser, server, throttle) {
  const times = [];
  for (let model = 1; model <= 4; model++) times.push(...(await stroke(browser, server, model, throttle)));
  times.sort((x, y) => x - y);
  return { frames: times.length, median: times[times.length >> 1], p99: times[Math.ceil(times.length * 0.99) - 1] };
}

const server = await serve();
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
const plain = await run(browser, server, 1);
const slowed = await run(browser, server, 4);
await browser.close();
server.close();
const native = nativeBrush();
const show = (r) => `median ${r.median.toFixed(2)} ms, p99 ${r.p99.toFixed(2)} ms over ${r.frames} frames`;
console.log(`web: brush drag over each brush stage's first zone, 2x (pointer step + tick + paint): ${show(plain)}`);
console.log(`web, CPU slowed 4x: ${show(slowed)}`);
if (!native) {
  console.error(`brush: ${nativeBench} gave no 2x brush drag figure`);
  process.exitCode = 1;
} else {
  console.log(`native (frame_bench, 2x, damage-tracked, the paint): median ${native.median.toFixed(2)} ms, p99 ${native.p99.toFixed(2)} ms`);
  console.log(`ratio web/native p99: ${(plain.p99 / native.p99).toFixed(2)}x (target <= 1.6x)`);
}
