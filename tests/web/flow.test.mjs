// The whole game on a phone-sized Chromium, played by touch: title, model,
// tap chain, brush stages, stickers and a tool, the finish stage, the save,
// the post-save dialog, a link and the restart. At three moments the canvas
// is compared with the native harness's render of the same script.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { CLIP, Runner, TO_FIRST_BRUSH, TO_MASK, canvasPixels, compare, decodePng, harness, openGame, phone, repo,
  servedBrowser } from './lib.mjs';

// The canvas and the harness draw the same outlines with different
// rasterisers (and the canvas is scaled down from 3x): edges differ by a
// shade, nothing else may.
const TOLERANCE = { mean: 2.5, farShare: 0.01 };

const up = servedBrowser();

function linkTable() {
  return JSON.parse(fs.readFileSync(path.join(repo, 'assets/links.json'), 'utf8')).links;
}

test('a whole makeover by touch, checked against the harness', async (t) => {
  const context = await up.browser.newContext(phone);
  // Outside addresses never leave the machine: a popup gets an empty page.
  await context.route(/^https?:\/\/(?!127\.0\.0\.1)/, (route) => route.fulfill({ status: 200, body: 'elsewhere' }));
  // The share sheet, as a phone has it, records what it was handed; the
  // first time it refuses, and the save picker behind it cannot write.
  await context.addInitScript(() => {
    window.__shared = [];
    window.__refusals = 1;
    navigator.canShare = (data) => !!(data && data.files && data.files.length);
    window.showSaveFilePicker = async () => ({
      createWritable: async () => ({
        write: async () => { throw new DOMException('the disk is full', 'QuotaExceededError'); },
        close: async () => {},
      }),
    });
    navigator.share = async (data) => {
      if (window.__refusals-- > 0) throw new DOMException('refused', 'NotAllowedError');
      for (const f of data.files) {
        const b = new Uint8Array(await f.arrayBuffer());
        let s = '';
        for (const x of b) s += String.fromCharCode(x);
        window.__shared.push({ name: f.name, type: f.type, data: btoa(s) });
      }
    };
  });
  const { page, errors } = await openGame(context, up.server.url);
  const run = await Runner.on(page);
  const play = (lines) => run.play(lines);

  await play('until-screen SplashScreen\nticks 10\nscreenshot title.png');
  await play(TO_MASK);
  await play(TO_FIRST_BRUSH);

  for (let stage = 3; stage <= 7; stage++) {
    await play(`tap ${CLIP}.pan_brust${stage - 2}`);
    // A finger drawn back and forth over the zone.
    const [l, t, r, b] = (await run.query(`${CLIP}.hit1`)).bounds;
    const y = Math.round((t + b) / 2), x1 = Math.round(l + (r - l) * 0.2), x2 = Math.round(r - (r - l) * 0.2);
    await play(`move ${x1} ${y}\npress\nsweep ${x1} ${y} ${x2} ${y} 8\nsweep ${x2} ${y} ${x1} ${y} 8\nrelease`);
    if (stage === 4) await play('ticks 20\nscreenshot brush.png');
    await play(`until ${CLIP} frame ${stage + 1} 30000`);
  }
  await play(`tap ${CLIP}.Next_btn\nuntil ${CLIP} frame 9 1000`);

  const stickers = [[1, 300, 200], [3, 520, 180], [5, 260, 420]];
  for (const [item, x, y] of stickers) {
    const [l, t, r, b] = (await run.query(`${CLIP}.b_mc${item}`)).bounds;
    const cx = Math.round((l + r) / 2), cy = Math.round((t + b) / 2);
    await play(`move ${cx} ${cy}\npress\nsweep ${cx} ${cy} ${x} ${y} 6\nrelease\nticks 1`);
  }
  // The canvas kept from frame to frame, with its pictures of the still art
  // under and over the dragged stickers, is what a full repaint draws. The
  // canvas anti-aliases an edge cut by a clip a few levels differently, so
  // single edge pixels may differ a little; stale or missing art is far off.
  const kept = await canvasPixels(page);
  await page.evaluate(() => window.makeover.invalidate());
  await run.run('ticks 1');
  const fresh = compare(kept, await canvasPixels(page));
  assert.ok(fresh.farShare < 0.0002 && fresh.mean < 0.05, `the kept canvas differs from a full repaint: ${JSON.stringify(fresh)}`);

  // The last sticker placed is the selected one; the first tool changes it.
  const before = await canvasPixels(page);
  await play(`tap ${CLIP}.tBtns0\nticks 2`);
  const afterTool = await canvasPixels(page);
  assert.ok(compare(before, afterTool).mean > 0.01, 'the tool changed nothing on the canvas');

  await play(`tap ${CLIP}.Next_btn\nuntil ${CLIP} frame 10 1000\nticks 30\nscreenshot finish.png`);
  assert.equal((await run.query('@screen.save_btnCapcter')).visible, 1);

  // A link of the finish stage opens its table address in a new tab.
  const table = linkTable();
  const popupP = context.waitForEvent('page');
  await run.run(`tap ${CLIP}.tulvi_doctor`);
  const popup = await popupP;
  await popup.waitForLoadState();
  const e = table.sibling1;
  const expected = new URL(`${e.address}?utm_medium=${e.medium}&utm_campaign=${e.campaign}&utm_source=127.0.0.1`);
  assert.equal(popup.url(), expected.href);
  assert.equal(await popup.evaluate(() => window.opener), null, 'the link page can reach back into the game');
  await popup.close();

  // A save that cannot be stored shows nothing: no post-save dialog, no
  // message, the save control as it was.
  const childrenBefore = (await run.query('@screen')).children;
  await run.run('tap @screen.save_btnCapcter\nticks 2');
  await page.waitForFunction(() => window.makeover.failed.length > 0, null, { timeout: 5000 });
  await run.run('ticks 2');
  assert.equal((await run.query('@screen')).children, childrenBefore, 'a failed save put something on the screen');
  assert.equal((await run.query('@screen.save_btnCapcter')).visible, 1);

  // Save: the share sheet gets the PNG of the portrait, which ends above the
  // finish stage's dock, then the dialog shows.
  await play('tap @screen.save_btnCapcter\nticks 2');
  await page.waitForFunction(() => window.__shared.length > 0, null, { timeout: 5000 });
  const shared = await page.evaluate(() => window.__shared[0]);
  assert.equal(shared.name, 'New_MakeUp_DressUp.png');
  assert.equal(shared.type, 'image/png');
  const pngFile = path.join(os.tmpdir(), `makeover-web-${process.pid}.png`);
  fs.writeFileSync(pngFile, Buffer.from(shared.data, 'base64'));
  const png = await decodePng(page, pngFile);
  assert.deepEqual([png.width, png.height], [800, 550]);
  await run.run('ticks 2');
  const dialog = await run.childOfClass('@screen', 'SaveDialog');
  assert.ok(dialog, 'no post-save dialog after the share');

  // Closing the dialog goes back to the title.
  await run.run(`tap ${dialog}.closeBtn\nuntil-screen SplashScreen 2000`);
  assert.deepEqual(errors, []);

  // The same script in the harness: the pictures must agree.
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'makeover-web-harness-'));
  harness(run.script, out);
  for (const name of ['title.png', 'brush.png', 'finish.png']) {
    const want = await decodePng(page, path.join(out, name));
    const diff = compare(run.shots.get(name), want.rgba);
    t.diagnostic(`${name}: mean difference ${diff.mean.toFixed(3)}, ${(diff.farShare * 100).toFixed(3)}% of pixels far off`);
    assert.ok(diff.mean <= TOLERANCE.mean && diff.farShare <= TOLERANCE.farShare,
      `${name}: the canvas differs from the harness: mean ${diff.mean.toFixed(2)}, ${(diff.farShare * 100).toFixed(2)}% far off`);
  }
  await context.close();
});
