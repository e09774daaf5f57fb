// The pictures the page makes in its pauses, before a change of screen or
// stage shows their art: the first frame after each change must look as
// it does when every picture is drawn from the outlines in the frame.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openGame, phone, servedBrowser } from './lib.mjs';

const up = servedBrowser();

// The first frame after each change, as 8 x 8 device-pixel block means of
// the stage canvas: art drawn a pixel off its place shows in them, the
// shade an edge takes in a picture does not.
async function firstFrames(pauses) {
  const context = await up.browser.newContext(phone);
  const { page, errors } = await openGame(context, up.server.url);
  const frames = await page.evaluate((pauses) => {
    const m = window.makeover, tick = 1000 / 30, clip = '@screen.mcCheese';
    const canvas = document.getElementById('stage');
    const ctx = canvas.getContext('2d');
    const where = () => {
      const c = m.query(clip);
      return m.query('@screen').class + (c && c.present !== false && c.frame ? ` stage ${c.frame}` : '');
    };
    const blocks = () => {
      const { width: w, height: h } = canvas;
      const d = ctx.getImageData(0, 0, w, h).data;
      const out = [];
      for (let by = 0; by + 8 <= h; by += 8) {
        for (let bx = 0; bx + 8 <= w; bx += 8) {
          for (let k = 0; k < 3; k++) {
            let s = 0;
            for (let y = by; y < by + 8; y++) for (let x = bx; x < bx + 8; x++) s += d[(y * w + x) * 4 + k];
            out.push(s / 64);
          }
        }
      }
      return out;
    };
    const shots = {};
    let shown = where();
    const step = () => {
      m.advance(tick);
      const now = where();
      if (now !== shown) shots[now] = blocks();
      shown = now;
      if (pauses) m.idle(tick);
    };
    const until = (test) => { for (let i = 0; !test(); i++) { if (i > 3000) throw new Error('stuck at ' + where()); step(); } };
    const tap = (p) => {
      const b = m.query(p).bounds, x = (b[0] + b[2]) / 2, y = (b[1] + b[3]) / 2;
      m.pointer(0, x, y); m.pointer(1, x, y); m.pointer(2, x, y);
    };
    const screen = (name) => () => m.query('@screen').class === name;
    until(screen('SplashScreen'));
    for (let i = 0; i < 30; i++) step();
    tap('@screen.playBtn');
    until(screen('GamePlay'));
    for (let i = 0; i < 30; i++) step();
    tap('@screen.Panle_mc1');
    until(screen('Player_Mask_1'));
    for (let n = 1; n <= 16; n++) { for (let i = 0; i < 30; i++) step(); tap(`${clip}.bal${n}`); }
    until(() => m.query(clip).frame === 2);
    return shots;
  }, pauses);
  assert.deepEqual(errors, []);
  await context.close();
  return frames;
}

test('a change drawn from pictures made ahead looks as one drawn from the outlines', async () => {
  const plain = await firstFrames(false);
  const ahead = await firstFrames(true);
  assert.deepEqual(Object.keys(ahead), Object.keys(plain));
  assert.ok(Object.keys(plain).length >= 4, 'the title, the model choice, the model and her second stage');
  for (const [to, blocks] of Object.entries(plain)) {
    let worst = 0;
    for (let i = 0; i < blocks.length; i++) worst = Math.max(worst, Math.abs(blocks[i] - ahead[to][i]));
    assert.ok(worst <= 6, `${to}: a block differs by ${worst.toFixed(1)} levels`);
  }
});
