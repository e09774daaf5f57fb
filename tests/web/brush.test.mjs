// The paint under the finger on a brush stage: from the first frame of
// contact the canvas shows the zone's finished paint where the tip went, as
// the native harness draws it, and the pieces added later join it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { CLIP, Runner, TO_FIRST_BRUSH, TO_MASK, canvasPixels, compare, decodePng, harness, openGame, phone, servedBrowser }
  from './lib.mjs';

// Low on the cheek, where the zone's own wipe shows nothing for many ticks:
// paint there on the first frames is the trail's alone.
const AT = [230, 390], TO = [300, 380];

const up = servedBrowser();

// The box of the 800 x 600 RGBA picture around the stroke.
function around(rgba, [l, t, r, b]) {
  const out = [];
  for (let y = t; y < b; y++) out.push(...rgba.slice((y * 800 + l) * 4, (y * 800 + r) * 4));
  return out;
}

test('a brush lays the finished paint under its tip from the first frame of contact, as the harness does', async (t) => {
  const context = await up.browser.newContext(phone);
  const { page, errors } = await openGame(context, up.server.url);
  const run = await Runner.on(page);
  const play = (lines) => run.play(lines);
  await play(`until-screen SplashScreen\nticks 10\n${TO_MASK}`);
  await play(TO_FIRST_BRUSH);
  await play(`tap ${CLIP}.pan_brust1\nmove ${AT[0]} ${AT[1]}\nticks 1\nscreenshot before.png`);
  // The brush comes to the finger with the press, and touches with the
  // first move.
  const [x1, y1] = [AT[0] + (TO[0] - AT[0]) / 4, AT[1] + (TO[1] - AT[1]) / 4];
  await play(`press\nsweep ${AT[0]} ${AT[1]} ${x1} ${y1} 1\nscreenshot contact.png`);
  await play(`sweep ${x1} ${y1} ${TO[0]} ${TO[1]} 3\nscreenshot stroke.png`);
  // Each frame repainted only the trail's new piece (and the wipe): the
  // canvas kept so is what a whole repaint draws.
  const kept = await canvasPixels(page);
  await page.evaluate(() => window.makeover.invalidate());
  await run.advance(0.01);  // a paint, and no tick to move the wipe
  const fresh = compare(kept, await canvasPixels(page));
  assert.ok(fresh.farShare < 0.0002 && fresh.mean < 0.05, `the kept canvas differs from a whole repaint: ${JSON.stringify(fresh)}`);
  await play('release');
  assert.deepEqual(errors, []);

  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'makeover-web-brush-'));
  harness(run.script, out);
  const want = async (name) => (await decodePng(page, path.join(out, name))).rgba;
  const before = await want('before.png');
  // The trail so far, a tip's width about the finger's path, left of the
  // brush's head that rides the finger.
  for (const [name, to] of [['contact.png', [x1, y1]], ['stroke.png', TO]]) {
    const box = [AT[0] - 10, Math.round(Math.min(AT[1], to[1])) - 6, Math.round(to[0]) - 4, AT[1] + 8];
    const shown = around(run.shots.get(name), box), drawn = around(await want(name), box);
    // The paint is there in the harness's picture, so a canvas without it
    // is far from that picture where the tip went.
    const painted = compare(around(before, box), drawn, 16);
    const diff = compare(shown, drawn, 16);
    t.diagnostic(`${name}: ${(painted.farShare * 100).toFixed(1)}% of the box painted; canvas and harness differ by ` +
      `${diff.mean.toFixed(3)}, ${(diff.farShare * 100).toFixed(3)}% far off`);
    assert.ok(painted.farShare > 0.3, `${name}: the harness shows no paint under the tip`);
    assert.ok(diff.mean <= 2 && diff.farShare <= 0.02,
      `${name}: the canvas differs from the harness under the stroke: mean ${diff.mean.toFixed(2)}, ` +
      `${(diff.farShare * 100).toFixed(2)}% far off`);
  }
  await context.close();
});
