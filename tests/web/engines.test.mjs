// The main flow in the two other engines phones use, Firefox and WebKit:
// start, title, a model, the tap chain and a brush stage painted by touch,
// with the pictures checked against the native harness as in Chromium; and
// fresh WebKit browsers, one after another, each starting the game.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { available, launchEngine, settled, started } from './engines.mjs';
import { CLIP, Runner, TO_FIRST_BRUSH, TO_MASK, compare, decodePng, harness, servedBrowser } from './lib.mjs';

const TOLERANCE = { mean: 2.5, farShare: 0.01 };
// A phone held sideways, as the Chromium tests have it, its screen no
// larger when the game asks for fullscreen.
const viewport = { width: 844, height: 390, scale: 2 };
const FRESH_LOADS = Number(process.env.MAKEOVER_FRESH_LOADS || 40);

const up = servedBrowser();
// Chromium's page that decodes the PNGs, opened when first needed.
let decoder;
const decoding = async () => (decoder ??= await up.browser.newPage());

async function pixelsOf(b64) {
  const file = path.join(os.tmpdir(), `makeover-engine-${process.pid}.png`);
  fs.writeFileSync(file, Buffer.from(b64, 'base64'));
  const png = await decodePng(await decoding(), file);
  fs.rmSync(file, { force: true });
  return png.rgba;
}

for (const name of ['firefox', 'webkitgtk']) {
  test(`${name}: the title, a model, the tap chain and a brush stage by touch, as the harness draws them`,
    { skip: !available(name) && `${name} is not installed (scripts/setup-web.sh)` }, async (t) => {
      const engine = await launchEngine(name, viewport);
      try {
        const tab = await engine.open(up.server.url + '?clock=manual', viewport);
        const s = await started(tab);
        assert.equal(s.state, 'playing', `the game did not start: ${s.fault}`);
        const run = await Runner.on(tab);
        const play = (lines) => run.play(lines);
        await play('until-screen SplashScreen\nticks 10\nscreenshot title.png');
        await play(TO_MASK);
        await play(`${TO_FIRST_BRUSH}\ntap ${CLIP}.pan_brust1`);
        const [l, tp, r, b] = (await run.query(`${CLIP}.hit1`)).bounds;
        const y = Math.round((tp + b) / 2), x1 = Math.round(l + (r - l) * 0.2), x2 = Math.round(r - (r - l) * 0.2);
        await play(`move ${x1} ${y}\npress\nsweep ${x1} ${y} ${x2} ${y} 8\nsweep ${x2} ${y} ${x1} ${y} 8\nrelease`);
        await play(`ticks 20\nscreenshot brush.png\nuntil ${CLIP} frame 4 30000`);
        await tab.close();

        const out = fs.mkdtempSync(path.join(os.tmpdir(), 'makeover-engine-harness-'));
        harness(run.script, out);
        for (const shot of ['title.png', 'brush.png']) {
          const want = await decodePng(await decoding(), path.join(out, shot));
          const diff = compare(await pixelsOf(run.shots.get(shot)), want.rgba);
          t.diagnostic(`${shot}: mean difference ${diff.mean.toFixed(3)}, ${(diff.farShare * 100).toFixed(3)}% of pixels far off`);
          assert.ok(diff.mean <= TOLERANCE.mean && diff.farShare <= TOLERANCE.farShare,
            `${shot}: the canvas differs from the harness: mean ${diff.mean.toFixed(2)}, ${(diff.farShare * 100).toFixed(2)}% far off`);
        }
        fs.rmSync(out, { recursive: true, force: true });
      } finally {
        await engine.close();
      }
    });
}

describe('fresh WebKit browsers, one after another', () => {
  // Every load must come up. A start the page had to make again (a second
  // instance, or the page loaded again) is the engine misrunning the game:
  // both engines still do so about once in three to five hundred starts,
  // so one such start in forty is let through and a second fails the loop
  // (the toolchain's exception emulation made it about one in thirty).
  for (const name of ['webkitgtk', 'wpe']) {
    test(`${name}: ${FRESH_LOADS} fresh loads, every one starts, nearly all in their first instance`,
      { skip: !available(name) && `${name} is not installed (scripts/setup-web.sh)` }, async (t) => {
        const engine = await launchEngine(name);
        const failures = [];
        const retried = [];
        try {
          for (let i = 0; i < FRESH_LOADS; i++) {
            const tab = await engine.open(up.server.url, viewport);
            const s = await settled(tab);
            if (s.state !== 'playing') failures.push(`load ${i + 1}: ${s.state}: ${s.fault}`);
            for (const why of await tab.evaluate(() => window.makeover.startFailures || []))
              retried.push(`load ${i + 1}: its first instance did not start: ${why.split('\n')[0]}`);
            await tab.close();
          }
        } finally {
          await engine.close();
        }
        t.diagnostic(`${FRESH_LOADS} loads, ${failures.length} failed, ${retried.length} started on their second attempt`);
        for (const r of retried) t.diagnostic(r);
        assert.deepEqual(failures, []);
        assert.ok(retried.length <= Math.ceil(FRESH_LOADS / 40), `too many starts made again:\n${retried.join('\n')}`);
      });
  }
});
