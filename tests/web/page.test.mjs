// The page around the game: what input reaches it, sound, the stage's fit,
// loading faults, and the offline cache with its updates.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { Runner, launch, openGame, phone, serve, servedBrowser, webDir } from './lib.mjs';

const MOVE = 0, PRESS = 1, RELEASE = 2;
const up = servedBrowser();

async function titleScreen(options = phone) {
  const context = await up.browser.newContext(options);
  const { page, errors } = await openGame(context, up.server.url);
  const run = await Runner.on(page);
  await run.run('until-screen SplashScreen\nticks 2');
  await page.evaluate(() => { window.makeover.sent.length = 0; });
  return { context, page, run, errors };
}

const sent = (page) => page.evaluate(() => window.makeover.sent.map(([k]) => k));

describe('pointer input', () => {
  // Touch points in stage coordinates, sent through the browser's touch pipeline.
  const cases = [
    { name: 'a tap is one press and one release, never also a mouse click',
      steps: [['touchStart', [[100, 100]]], ['touchEnd', []]], kinds: [MOVE, PRESS, MOVE, RELEASE] },
    { name: 'a drag moves the one pointer',
      steps: [['touchStart', [[100, 100]]], ['touchMove', [[150, 120]]], ['touchMove', [[200, 140]]], ['touchEnd', []]],
      kinds: [MOVE, PRESS, MOVE, MOVE, MOVE, RELEASE] },
    { name: 'a second finger is ignored',
      steps: [['touchStart', [[100, 100]]], ['touchStart', [[100, 100], [400, 300]]], ['touchMove', [[100, 100], [450, 320]]],
        ['touchEnd', [[100, 100]]], ['touchEnd', []]],
      kinds: [MOVE, PRESS, MOVE, RELEASE] },
    { name: 'a cancelled touch ends the press where the pointer was',
      steps: [['touchStart', [[100, 100]]], ['touchMove', [[180, 160]]], ['touchCancel', []]],
      kinds: [MOVE, PRESS, MOVE, RELEASE], lastAt: [180, 160] },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { context, page, run } = await titleScreen();
      for (const [type, points] of c.steps) {
        const touchPoints = [];
        for (let i = 0; i < points.length; i++) touchPoints.push({ ...(await run.css(points[i])), id: i + 1 });
        await run.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
      }
      assert.deepEqual(await sent(page), c.kinds);
      if (c.lastAt) {
        const last = await page.evaluate(() => window.makeover.sent.at(-1));
        assert.deepEqual(last.slice(1), c.lastAt);
      }
      await context.close();
    });
  }

  test('the page hidden in the middle of a press ends it', async () => {
    const { context, page, run } = await titleScreen();
    await run.touch('touchStart', [300, 300]);
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    assert.deepEqual(await sent(page), [MOVE, PRESS, RELEASE]);
    await context.close();
  });

  test('a phone turned mid-stroke ends the stroke where the finger was', async () => {
    const { context, page, run } = await titleScreen();
    await run.touch('touchStart', [300, 300]);
    await run.touch('touchMove', [350, 320]);
    await page.setViewportSize({ width: 390, height: 844 });
    await page.waitForFunction(() => window.makeover.sent.length >= 4);
    assert.deepEqual(await page.evaluate(() => window.makeover.sent), [[MOVE, 300, 300], [PRESS, 300, 300],
      [MOVE, 350, 320], [RELEASE, 350, 320]]);
    // The finger goes on moving and lifts: that stroke is over.
    await run.touch('touchMove', [200, 200]);
    await run.touch('touchEnd', [200, 200]);
    assert.equal((await sent(page)).length, 4);
    await context.close();
  });

  test('a mouse hovers, shows the hand over a button, and only its main button presses', async () => {
    const { context, page, run } = await titleScreen({ viewport: { width: 1000, height: 750 } });
    const [x, y] = await run.centre('@screen.playBtn');
    const at = await run.css([x, y]);
    await page.mouse.move(at.x, at.y);
    await run.advance(100);
    assert.equal(await page.evaluate(() => document.getElementById('stage').style.cursor), 'pointer');
    await page.mouse.down({ button: 'right' });
    await page.mouse.up({ button: 'right' });
    const far = await run.css([20, 580]);
    await page.mouse.move(far.x, far.y);
    await run.advance(100);
    assert.equal(await page.evaluate(() => document.getElementById('stage').style.cursor), 'default');
    const kinds = await sent(page);
    assert.ok(kinds.length >= 2 && kinds.every((k) => k === MOVE), `hover sent ${kinds}`);
    await context.close();
  });
});

describe('the stage', () => {
  test('fills the screen, the wide margins beside the stage, at the device pixel ratio, redone on rotation', async () => {
    const { context, page } = await titleScreen();
    const fit = () => page.evaluate(() => {
      const c = document.getElementById('stage');
      const r = c.getBoundingClientRect();
      return { w: r.width, h: r.height, left: r.left, top: r.top, bw: c.width, bh: c.height,
        turn: getComputedStyle(document.getElementById('turn')).display };
    });
    // 844 x 390 shows 1298 stage pixels across: the whole width, no bars.
    const land = await fit();
    assert.equal(land.h, 390);
    assert.equal(land.w, 844);
    assert.equal(land.left, 0);
    assert.deepEqual([land.bw, land.bh], [2532, 1170]);
    assert.equal(land.turn, 'none');
    // The margins are the backdrop, not bars, and the game's picture is unchanged inside them.
    const edges = await page.evaluate(() => {
      const c = document.getElementById('stage');
      const x = document.createElement('canvas');
      x.width = c.width;
      x.height = c.height;
      const g = x.getContext('2d');
      g.drawImage(c, 0, 0);
      const at = (px) => Array.from(g.getImageData(px, c.height / 2, 1, 1).data.slice(0, 3));
      return [at(3), at(c.width - 4)];
    });
    for (const rgb of edges) assert.ok(rgb.some((v) => v > 40), `a bar at the side: ${rgb}`);
    // A 21:9 phone: the margins reach 300 stage pixels; wider, bars beyond them.
    await page.setViewportSize({ width: 917, height: 393 });
    await page.waitForFunction(() => document.getElementById('stage').width !== 2532);
    assert.equal((await fit()).w, 917);
    await page.setViewportSize({ width: 1000, height: 390 });
    await page.waitForFunction(() => document.getElementById('stage').width !== 2751);
    const past = await fit();
    assert.equal(past.w, 1400 * 0.65);
    assert.equal(past.left, (1000 - 1400 * 0.65) / 2);
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForFunction(() => document.getElementById('stage').width === 2532);
    await page.setViewportSize({ width: 390, height: 844 });
    await page.waitForFunction(() => document.getElementById('stage').width !== 2532);
    const port = await fit();
    assert.equal(port.turn, 'flex', 'no hint to turn the phone in portrait');
    assert.deepEqual([port.bw, port.bh], [Math.round(390 * 3), Math.round(292.5 * 3)]);
    await context.close();
  });

  test('the page cannot scroll, zoom or select', async () => {
    const { context, page } = await titleScreen();
    const css = await page.evaluate(() => {
      const s = getComputedStyle(document.getElementById('stage'));
      const b = getComputedStyle(document.body);
      return { touch: s.touchAction, select: b.userSelect, viewport: document.querySelector('meta[name=viewport]').content };
    });
    assert.equal(css.touch, 'none');
    assert.equal(css.select, 'none');
    assert.match(css.viewport, /user-scalable=no/);
    await context.close();
  });
});

describe('answers and blends', () => {
  // The overlay's opacity at its centre, and its most about a point, sampled
  // each frame until `done()` says stop (or `ms` pass), into window.__frames.
  const sample = (page, at, ms) => page.evaluate(({ at, ms }) => new Promise((resolve) => {
    const f = document.getElementById('feel');
    const c = f.getContext('2d', { willReadFrequently: true });
    const out = (window.__frames = []);
    const t0 = performance.now();
    const step = () => {
      const mid = c.getImageData(f.width / 2, f.height / 2, 1, 1).data[3];
      // The overlay spans the stage and the wide margins beside it, if any.
      const k = f.height / 600, margin = (f.width / k - 800) / 2;
      const box = c.getImageData(Math.round((at[0] + margin - 45) * k), Math.round((at[1] - 45) * k), Math.round(90 * k),
        Math.round(90 * k)).data;
      let p = 0;
      for (let i = 3; i < box.length; i += 4) p = Math.max(p, box[i]);
      out.push({ t: performance.now() - t0, mid, at: p });
      if (performance.now() - t0 < ms) requestAnimationFrame(step); else resolve(out);
    };
    step();
  }), { at, ms });

  for (const reduced of [false, true]) {
    test(`a press shows a look and a new screen blends in over the old${reduced ? ', quickly with reduced motion' : ''}`,
      async () => {
        const { context, page, run } = await titleScreen({ ...phone, reducedMotion: reduced ? 'reduce' : 'no-preference' });
        const play = await run.centre('@screen.playBtn');
        await run.touch('touchStart', play);
        await run.run('ticks 1');
        const look = await sample(page, play, 40);
        assert.ok(look.some((f) => f.at > 0), 'a look where the finger is');
        // Sampled from before the release, so that a slow machine cannot
        // let the blend start and end before the first sample is taken.
        const sampling = sample(page, play, 1500);
        await run.touch('touchEnd', play);
        await run.run('until-screen GamePlay\nticks 1');
        assert.equal((await run.query('@screen')).class, 'GamePlay', 'the game changed at once');
        const frames = await sampling;
        // The look of the release fades by the centre too; the blend is the
        // first frame the centre is covered.
        const begun = frames.findIndex((f) => f.mid > 0);
        assert.ok(begun >= 0, 'the old screen over the new one');
        const blend = frames.slice(begun);
        const after = blend.findIndex((f) => f.mid === 0);
        assert.ok(after > 0, 'the blend ends');
        // Every frame that still shows the old screen comes within the
        // blend's length of its first: frames a loaded machine drops only
        // make fewer of them, never a longer blend.
        const length = reduced ? 100 : 200;
        const last = blend[after - 1];
        assert.ok(last.t - blend[0].t < length, `the old screen still shows ${last.t - blend[0].t} ms in`);
        assert.ok(blend.slice(after).every((f) => f.mid === 0), 'the old screen does not come back');
        assert.ok(blend.some((f) => f.mid > 0 && f.mid < 250), 'frames between show both');
        await context.close();
      });
  }
});

describe('the whole screen', () => {
  // What the page asks the browser for, with the browser's answers either
  // let through or refused.
  const spy = (refuse) => {
    window.__asked = [];
    const fullscreen = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (o) {
      window.__asked.push('fullscreen');
      return refuse ? Promise.reject(new TypeError('Permissions check failed')) : fullscreen.call(this, o);
    };
    const lock = ScreenOrientation.prototype.lock;
    ScreenOrientation.prototype.lock = function (o) {
      window.__asked.push('lock ' + o);
      if (refuse) throw new DOMException('not on this device', 'NotSupportedError');
      return lock.call(this, o);
    };
  };
  const cases = [
    { name: 'the first touch tap asks for fullscreen, then for landscape; later taps ask nothing', options: phone, taps: 2,
      asked: ['fullscreen', 'lock landscape'], fullscreen: true },
    { name: 'refusals change nothing: the game plays on', options: phone, taps: 2, refuse: true,
      asked: ['fullscreen'], fullscreen: false },
    { name: 'a mouse never asks', options: { viewport: { width: 1000, height: 750 } }, taps: 2, asked: [], fullscreen: false },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const context = await up.browser.newContext(c.options);
      await context.addInitScript(spy, !!c.refuse);
      const { page, errors } = await openGame(context, up.server.url);
      const run = await Runner.on(page);
      await run.run('until-screen SplashScreen\nticks 2');
      await page.evaluate(() => { window.makeover.sent.length = 0; });
      for (let i = 0; i < c.taps; i++) {
        const at = await run.css([400, 590]);
        if (c.options.hasTouch) await run.run('click 400 590');
        else await page.mouse.click(at.x, at.y);
        await page.evaluate(() => new Promise((r) => setTimeout(r, 200)));
      }
      assert.deepEqual(await page.evaluate(() => window.__asked), c.asked);
      assert.equal(await page.evaluate(() => document.fullscreenElement === document.documentElement), c.fullscreen);
      const kinds = (await sent(page)).filter((k) => k !== MOVE);
      assert.deepEqual(kinds, [PRESS, RELEASE, PRESS, RELEASE], 'a tap did not reach the game');
      assert.equal(await page.evaluate(() => document.documentElement.dataset.state), 'playing');
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

describe('installing', () => {
  // The browser's offer, as Chromium makes it once the page can be installed.
  const offer = (page, outcome = 'dismissed') => page.evaluate((outcome) => {
    const e = new Event('beforeinstallprompt', { cancelable: true });
    window.__prompted = window.__prompted || 0;
    e.prompt = async () => { window.__prompted++; };
    e.userChoice = Promise.resolve({ outcome, platform: 'web' });
    window.dispatchEvent(e);
    return e.defaultPrevented;
  }, outcome);
  const shown = (page) => page.evaluate(() => !document.getElementById('install').hidden);
  const pause = (page, ms = 600) => page.evaluate((ms) => new Promise((r) => setTimeout(r, ms)), ms);

  test('the title offers it in its corner while the browser does, and no other screen', async () => {
    const { context, page, run } = await titleScreen();
    await pause(page);
    assert.equal(await shown(page), false, 'offered with no offer from the browser');
    assert.equal(await offer(page), true, "the browser's own banner was not held back");
    await page.waitForFunction(() => !document.getElementById('install').hidden);
    const box = await page.evaluate(() => {
      const b = document.getElementById('install').getBoundingClientRect();
      const s = document.getElementById('stage').getBoundingClientRect();
      return [(b.left - s.left) * 800 / s.width, (b.top - s.top) * 600 / s.height, (b.right - s.left) * 800 / s.width,
        (b.bottom - s.top) * 600 / s.height];
    });
    assert.ok(box[0] > 600 && box[2] <= 800 && box[1] >= 0 && box[3] < 60, `the button is at ${box.map(Math.round)}`);
    await run.run('tap @screen.playBtn\nticks 30');
    await pause(page);
    assert.equal(await shown(page), false, 'offered beyond the title');
    await context.close();
  });

  test('a player who declines is not asked again', async () => {
    const { context, page } = await titleScreen();
    await offer(page);
    await page.waitForFunction(() => !document.getElementById('install').hidden);
    await page.tap('#install');
    await page.waitForFunction(() => window.__prompted === 1);
    assert.equal(await shown(page), false);
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.state === 'playing');
    const run = await Runner.on(page);
    await run.run('until-screen SplashScreen\nticks 2');
    await offer(page);
    await pause(page);
    assert.equal(await shown(page), false, 'asked again after a no');
    await context.close();
  });
});

describe('sound', () => {
  test('music loops exactly, follows the toggle, and pauses while the page is hidden', async () => {
    const { context, page, run } = await titleScreen();
    const audio = () => page.evaluate(() => {
      const a = window.makeover.audio;
      const music = a.sounds.get('BgMusic');
      // The music's channels: a tap may also start an effect.
      const playing = [...a.channels.values()].filter((s) => s.buffer === music.buffer);
      const src = playing[0];
      return { state: a.ctx.state, channels: playing.length, loopEnd: music.loopEnd, duration: music.buffer.duration,
        loop: src ? src.loop : null, srcLoopEnd: src ? src.loopEnd : null, time: a.ctx.currentTime };
    });
    const build = JSON.parse(fs.readFileSync(path.join(webDir, 'build.json'), 'utf8'));
    const info = build.sounds.BgMusic;
    let a = await audio();
    assert.equal(a.channels, 1, 'the music did not start with the title screen');
    assert.equal(a.loop, true);
    assert.ok(Math.abs(a.srcLoopEnd - info.frames / info.rate) < 1e-6, `loop ends at ${a.srcLoopEnd}`);

    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction(() => window.makeover.audio.ctx.state === 'suspended');
    const pausedAt = (await audio()).time;
    await new Promise((r) => setTimeout(r, 300));
    assert.equal((await audio()).time, pausedAt, 'the music ran on while hidden');
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction(() => window.makeover.audio.ctx.state === 'running');
    assert.equal((await audio()).channels, 1);

    await run.run('tap songs_btn\nticks 1');
    assert.equal((await audio()).channels, 0, 'the toggle did not stop the music');
    await run.run('tap songs_btn\nticks 1');
    assert.equal((await audio()).channels, 1, 'the toggle did not start the music again');
    await context.close();
  });

  test('the first touch tap unlocks sound: the music comes in where it would be by now, earlier effects never', async () => {
    // The browser's own rule (sound only after a user activation), and no
    // driver call that counts as one: the page is read and its clock moved
    // through the DevTools protocol without a gesture, and the tap is a real
    // touch, whose pointerdown Chromium does not count.
    const strict = await launch(['--autoplay-policy=document-user-activation-required']);
    const page = await (await strict.newContext(phone)).newPage();
    const cdp = await page.context().newCDPSession(page);
    const quiet = async (fn, arg) => {
      const r = await cdp.send('Runtime.evaluate', {
        expression: `(${fn})(${JSON.stringify(arg ?? null)})`, awaitPromise: true, returnByValue: true, userGesture: false,
      });
      if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description || r.exceptionDetails.text);
      return r.result.value;
    };
    const until = async (fn, arg, what) => {
      for (let i = 0; i < 400; i++) {
        if (await quiet(fn, arg)) return;
        await new Promise((r) => setTimeout(r, 50));
      }
      throw new Error(what);
    };
    await page.goto(up.server.url + '?clock=manual');
    await until(() => document.documentElement.dataset.state === 'playing', null, 'the game did not start');
    const gameTime = () => quiet(() => {
      for (let i = 0; i < 2000 && window.makeover.query('@screen').class !== 'SplashScreen'; i++) window.makeover.advance(25);
      return window.makeover.query('@screen').class;
    });
    assert.equal(await gameTime(), 'SplashScreen');
    const build = JSON.parse(fs.readFileSync(path.join(webDir, 'build.json'), 'utf8'));
    const effect = Object.keys(build.sounds).find((n) => n !== 'BgMusic');
    const before = await quiet((effect) => {
      const a = window.makeover.audio;
      a.start(effect, 0, 0);
      window.makeover.advance(2000);
      return { state: a.ctx.state, unlocked: a.unlocked, playing: a.channels.size,
        waiting: [...a.waiting.values()].map((w) => [w.name, w.loops, w.positionMs, w.at]) };
    }, effect);
    assert.equal(before.state, 'suspended');
    assert.equal(before.playing, 0);
    assert.deepEqual(before.waiting.map(([n]) => n), ['BgMusic', effect]);

    const at = await quiet(() => {
      const r = document.getElementById('stage').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height * 0.98 };
    });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...at, id: 1 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await until(() => window.makeover.audio.ctx.state === 'running', null, 'the first tap did not start the sound');
    const after = await quiet(() => {
      const a = window.makeover.audio;
      return { now: window.makeover.now(), waiting: a.waiting.size, loopEnd: a.sounds.get('BgMusic').loopEnd,
        playing: [...a.channels.values()].map((s) => [s.buffer === a.sounds.get('BgMusic').buffer, s.loop, s.startOffset]) };
    });
    const [, , askedPos, askedAt] = before.waiting[0];
    assert.equal(after.waiting, 0);
    assert.equal(after.playing.length, 1, 'an effect from before the tap played late');
    const [isMusic, loops, offset] = after.playing[0];
    assert.ok(isMusic && loops);
    const expected = ((askedPos + after.now - askedAt) / 1000) % after.loopEnd;
    assert.ok(after.now - askedAt >= 2000);
    assert.ok(Math.abs(offset - expected) < 1e-6, `the music came in at ${offset} s, not ${expected} s`);
    await strict.close();
  });
});

describe('the debug log', () => {
  for (const [query, shown] of [['?clock=manual', false], ['?clock=manual&debug', true]]) {
    test(`reaches the console ${shown ? 'with' : 'only with'} ?debug`, async () => {
      const context = await up.browser.newContext(phone);
      const lines = [];
      context.on('console', (m) => lines.push(m.text()));
      const { page } = await openGame(context, up.server.url, query);
      const run = await Runner.on(page);
      await run.run('until-screen SplashScreen\nticks 2');
      assert.equal(lines.includes('f2'), shown, `the console had: ${lines.join(' | ')}`);
      await context.close();
    });
  }
});

describe('loading', () => {
  function copyBuild() {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'makeover-web-copy-'));
    fs.cpSync(webDir, dir, { recursive: true });
    return dir;
  }

  function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) {
      c ^= b;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    }
    return ((c ^ 0xffffffff) >>> 0).toString(16).padStart(8, '0');
  }
  // A file of the build replaced, and build.json told: a build that ships
  // the broken file, not a transfer that broke it.
  function ship(d, file, body) {
    fs.writeFileSync(path.join(d, file), body);
    const build = JSON.parse(fs.readFileSync(path.join(d, 'build.json')));
    build.sizes[file] = Buffer.byteLength(body);
    build.crcs[file] = crc32(Buffer.from(body));
    fs.writeFileSync(path.join(d, 'build.json'), JSON.stringify(build));
  }
  const wasmOf = (d) => JSON.parse(fs.readFileSync(path.join(d, 'build.json'))).wasm;

  const faults = [
    { name: 'a missing library file', breakIt: (d) => fs.rmSync(path.join(d, 'lib/menus.json')),
      says: /lib\/menus\.json: the server answered 404/ },
    { name: 'a broken library file', breakIt: (d) => ship(d, 'lib/menus.json', '{"symbols": [1, 2'),
      says: /menus\.json.*(parse|syntax)/ },
    { name: 'a broken compiled game', breakIt: (d) => ship(d, wasmOf(d), 'not wasm'),
      says: /makeover\.wasm: is not a WebAssembly game/ },
    // The transfer, not the build: the game never reads what it was not sent.
    { name: 'a library file cut short on the way',
      breakIt: (d) => fs.truncateSync(path.join(d, 'lib/makeover.json'), 1000),
      says: /lib\/makeover\.json: arrived damaged: 1000 bytes of the \d+ this build has/ },
    { name: 'a byte changed on the way', breakIt: (d) => {
      const f = path.join(d, wasmOf(d));
      const b = fs.readFileSync(f);
      b[b.length >> 1] ^= 0x20;
      fs.writeFileSync(f, b);
    }, says: /makeover\.wasm: arrived damaged: its bytes differ from this build's/ },
  ];
  for (const f of faults) {
    test(`${f.name} is named on the page`, async () => {
      const dir = copyBuild();
      f.breakIt(dir);
      const own = await serve(dir);
      const context = await up.browser.newContext(phone);
      const page = await context.newPage();
      await page.goto(own.url);
      await page.waitForFunction(() => document.documentElement.dataset.state === 'fault', null, { timeout: 20000 });
      const text = await page.evaluate(() => document.getElementById('fault').innerText);
      assert.match(text, f.says);
      await context.close();
      own.close();
      fs.rmSync(dir, { recursive: true, force: true });
    });
  }

  // The browser, not the game, breaking a start (as WebKit's optimising
  // tier now and then does): the first instance's start throws.
  for (const { breaks, state, says } of [
    { breaks: 1, state: 'playing', says: null },
    { breaks: 2, state: 'fault', says: /cannot start[\s\S]*RuntimeError: the engine misread/ },
  ]) {
    test(`a start the browser breaks ${breaks === 1 ? 'once is made again' : 'every time is shown'}`, async () => {
      const context = await up.browser.newContext(phone);
      await context.addInitScript((n) => {
        let factory;
        Object.defineProperty(window, 'createMakeover', {
          configurable: true,
          get: () => factory && ((opts) => factory(opts).then((M) => {
            const ccall = M.ccall;
            M.ccall = (name, ...rest) => {
              if (name === 'web_start' && n-- > 0) throw new WebAssembly.RuntimeError('the engine misread');
              return ccall(name, ...rest);
            };
            return M;
          })),
          set: (f) => { factory = f; },
        });
      }, breaks);
      const page = await context.newPage();
      await page.goto(up.server.url + '?clock=manual');
      await page.waitForFunction(() => document.documentElement.dataset.state, null, { timeout: 20000 });
      assert.equal(await page.evaluate(() => document.documentElement.dataset.state), state);
      assert.equal(await page.evaluate(() => window.makeover.startRetries), 1);
      assert.match((await page.evaluate(() => window.makeover.startFailures))[0], /RuntimeError: the engine misread/);
      if (says) assert.match(await page.evaluate(() => document.getElementById('fault').innerText), says);
      else {
        const run = await Runner.on(page);
        await run.run('until-screen SplashScreen');
      }
      await context.close();
    });
  }

  // The same in the part of the library the game reads while it plays,
  // with its own clock: the page loads itself again, once.
  for (const { breaks, state } of [{ breaks: 1, state: 'playing' }, { breaks: 2, state: 'fault' }]) {
    test(`a read the browser breaks while the game plays ${breaks === 1 ? 'once loads the page again' : 'twice is shown'}`,
      async () => {
        const context = await up.browser.newContext(phone);
        await context.addInitScript((n) => {
          let factory;
          Object.defineProperty(window, 'createMakeover', {
            configurable: true,
            get: () => factory && ((opts) => factory(opts).then((M) => {
              const ccall = M.ccall;
              let playing = false, load = M._web_load;
              M.ccall = (name, ...rest) => {
                const r = ccall(name, ...rest);
                if (name === 'web_start') playing = true;
                return r;
              };
              const broken = (...args) => {
                const times = Number(sessionStorage.getItem('broken') || 0);
                if (!playing || times >= n) return load(...args);
                sessionStorage.setItem('broken', String(times + 1));
                throw new WebAssembly.RuntimeError('the engine misread');
              };
              // The toolchain's export replaces itself on its first call.
              Object.defineProperty(M, '_web_load', { configurable: true, get: () => broken, set: (f) => { load = f; } });
              return M;
            })),
            set: (f) => { factory = f; },
          });
        }, breaks);
        const page = await context.newPage();
        await page.goto(up.server.url);
        let end = { state: '' };
        for (let i = 0; i < 200 && end.state !== 'fault' && end.state !== 'read'; i++) {
          end = await page.evaluate(() => Promise.resolve(window.makeover.libraryRead).then(() => ({
            state: document.documentElement.dataset.state === 'playing' && window.makeover.libraryRead ? 'read'
              : document.documentElement.dataset.state,
            failures: window.makeover.startFailures || [],
            fault: document.getElementById('fault').innerText,
          }))).catch(() => ({ state: '' }));
          await new Promise((r) => setTimeout(r, 100));
        }
        assert.equal(end.state, state === 'playing' ? 'read' : 'fault');
        assert.equal(end.failures.length, 1);
        assert.match(end.failures[0], /RuntimeError: the engine misread/);
        if (state === 'fault') assert.match(end.fault, /stopped[\s\S]*RuntimeError: the engine misread/);
        await context.close();
      });
  }

  test('a browser without WebAssembly says so', async () => {
    const context = await up.browser.newContext(phone);
    await context.addInitScript(() => { delete window.WebAssembly; });
    const page = await context.newPage();
    await page.goto(up.server.url);
    await page.waitForFunction(() => document.documentElement.dataset.state === 'fault');
    assert.match(await page.evaluate(() => document.getElementById('fault').innerText), /WebAssembly/);
    await context.close();
  });

  test('a fault while the game runs stops it with a message, not a dead stage', async () => {
    const { context, page, run, errors } = await titleScreen();
    await page.evaluate(() => {
      CanvasRenderingContext2D.prototype.fill = () => { throw new Error('the canvas broke'); };
    });
    await run.run('tap @screen.playBtn\nticks 10');
    assert.equal(await page.evaluate(() => document.documentElement.dataset.state), 'fault');
    assert.match(await page.evaluate(() => document.getElementById('fault').innerText), /stopped[\s\S]*the canvas broke/);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('with its own clock the game starts before the sounds are here, and the music comes in when it is', async () => {
    const build = JSON.parse(fs.readFileSync(path.join(webDir, 'build.json')));
    const music = build.sounds.BgMusic;
    const context = await up.browser.newContext(phone);
    let release;
    const held = new Promise((r) => { release = r; });
    // The music is held on the way until the game plays.
    await context.route('**/' + music.opus, async (route) => { await held; await route.continue(); });
    await context.addInitScript(() => {
      window.__started = [];
      const start = AudioBufferSourceNode.prototype.start;
      AudioBufferSourceNode.prototype.start = function (...a) {
        window.__started.push(this.buffer ? this.buffer.duration : 0);
        return start.apply(this, a);
      };
    });
    const { page } = await openGame(context, up.server.url, '');
    const beforeMusic = await page.evaluate(() => window.__started.filter((d) => d > 5).length);
    release();
    await page.waitForFunction(() => window.__started.some((d) => d > 5), null, { timeout: 30000 });
    assert.equal(beforeMusic, 0);
    assert.equal(await page.evaluate(() => document.documentElement.dataset.state), 'playing');
    await context.close();
  });

  test('with its own clock the intro plays while the library comes, and waits on its last frame for what is missing', async () => {
    const build = JSON.parse(fs.readFileSync(path.join(webDir, 'build.json')));
    // No worker, whose fetches would pass by the hold.
    const context = await up.browser.newContext({ ...phone, serviceWorkers: 'block' });
    let release;
    const held = new Promise((r) => { release = r; });
    // The second symbol file, the title's, is held on the way.
    await context.route('**/' + build.symbols[1], async (route) => { await held; await route.continue(); });
    const page = await context.newPage();
    await page.goto(up.server.url);
    await page.waitForFunction(() => document.documentElement.dataset.state === 'playing' &&
      !document.getElementById('loading').hidden, null, { timeout: 40000 });
    const waiting = await page.evaluate(() => ({
      root: window.makeover.query('@root').frame,
      intro: window.makeover.query('@root.intro_2'),
      over: document.getElementById('loading').classList.contains('over'),
      stage: getComputedStyle(document.getElementById('stage')).visibility,
    }));
    // The intro's frame that moves the game on to the title.
    assert.deepEqual([waiting.root, waiting.intro.frame], [1, 340]);
    assert.ok(waiting.over, 'the bar shows over the stage');
    assert.equal(waiting.stage, 'visible');
    // Still there a moment later: the clock stands.
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => window.makeover.query('@root.intro_2').frame), 340);
    release();
    await page.waitForFunction(() => window.makeover.query('@screen').class === 'SplashScreen', null, { timeout: 30000 });
    assert.equal(await page.evaluate(() => document.getElementById('loading').hidden), true);
    assert.equal(await page.evaluate(() => document.documentElement.dataset.state), 'playing');
    await context.close();
  });

  test('a first visit fetches each file once and never the sound format the browser does not play', async () => {
    const log = path.join(os.tmpdir(), `makeover-served-${process.pid}.log`);
    fs.rmSync(log, { force: true });
    const own = await serve(webDir, log);
    const context = await up.browser.newContext(phone);
    // As a player comes: the page's own address, its clock running.
    const { page } = await openGame(context, own.url, '');
    assert.equal(await page.evaluate(() => window.makeover.offlineReady), true, 'the offline cache was not filled');
    const lines = fs.readFileSync(log, 'utf8').trim().split('\n').map((l) => l.split(' '));
    const sent = new Map();
    for (const [status, file] of lines) if (status === '200') sent.set(file, (sent.get(file) || 0) + 1);
    assert.deepEqual([...sent].filter(([, n]) => n > 1), [], 'sent more than once');
    const build = JSON.parse(fs.readFileSync(path.join(webDir, 'build.json')));
    const sounds = Object.values(build.sounds);
    // Chromium plays Opus: every sound in it, none of the fallbacks.
    for (const s of sounds) {
      assert.ok(sent.has('/' + s.opus), `${s.opus} was not fetched`);
      assert.ok(!sent.has('/' + s.fallback), `${s.fallback} was fetched, which this browser does not need`);
    }
    for (const f of [build.wasm, ...build.library]) assert.equal(sent.get('/' + f), 1, `${f} was not fetched`);
    // And all that is what a later visit finds kept.
    const kept = await page.evaluate(async () => {
      const cache = await caches.open((await caches.keys())[0]);
      return (await cache.keys()).map((r) => new URL(r.url).pathname);
    });
    for (const f of [build.wasm, ...build.library, ...sounds.map((s) => s.opus)]) assert.ok(kept.includes('/' + f), `${f} is not kept`);
    assert.ok(!kept.some((f) => f.endsWith('.mp3')));
    await context.close();
    own.close();
    fs.rmSync(log, { force: true });
  });

  test('plays offline after the first visit, and a new build replaces the old', async () => {
    const dir = copyBuild();
    const own = await serve(dir);
    const context = await up.browser.newContext(phone);
    let { page } = await openGame(context, own.url);
    assert.equal(await page.evaluate(() => window.makeover.offlineReady), true);
    await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 10000 }).catch(() => {});

    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.state, null, { timeout: 20000 });
    assert.equal(await page.evaluate(() => document.documentElement.dataset.state), 'playing');
    const run = await Runner.on(page);
    await run.run('until-screen SplashScreen\ntap @screen.playBtn\nuntil-screen GamePlay 5000');
    await context.setOffline(false);

    // A new build: another page and another worker version.
    fs.writeFileSync(path.join(dir, 'index.html'),
      fs.readFileSync(path.join(dir, 'index.html'), 'utf8').replace('<body>', '<body data-build="next">'));
    fs.writeFileSync(path.join(dir, 'sw.js'), fs.readFileSync(path.join(dir, 'sw.js'), 'utf8').replace(/const VERSION = '[^']*'/, "const VERSION = 'next'"));
    await page.reload();
    const onlyNext = await page.evaluate(async () => {
      for (let i = 0; i < 150; i++) {
        const keys = await caches.keys();
        if (keys.length === 1 && keys[0] === 'makeover-next') return true;
        await new Promise((r) => setTimeout(r, 100));
      }
      return false;
    });
    assert.ok(onlyNext, 'the new build did not replace the old cache');
    await page.reload();
    assert.equal(await page.evaluate(() => document.body.dataset.build), 'next');
    await context.close();
    own.close();
    fs.rmSync(dir, { recursive: true, force: true });
  });
});

describe('saving', () => {
  // What the browser offers, and what the player does with it.
  const cases = [
    { name: 'the share sheet takes the picture', share: 'ok', picker: 'ok', handed: true, via: 'share' },
    // Closed or refused, a sheet or a picker is no hand-over: the game hears
    // of a save that did not happen, and shows nothing.
    { name: 'a share the player closes is no hand-over', share: 'abort', picker: 'ok', handed: false, via: 'share', fails: /closed/ },
    { name: 'a refused share is no hand-over either', share: 'fail', picker: 'ok', handed: false, via: 'share', fails: /refused/ },
    { name: 'without a share sheet the save picker stores it', share: null, picker: 'ok', handed: true, via: 'picker' },
    { name: 'a cancelled save picker is no hand-over', share: null, picker: 'abort', handed: false, via: 'picker', fails: /closed/ },
    { name: 'with neither, the picture downloads', share: null, picker: null, handed: true, via: 'download' },
    { name: 'a picture the picker cannot write is reported as failed', share: null, picker: 'writefail', handed: false,
      via: 'picker', fails: /disk is full/ },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const context = await up.browser.newContext({ ...phone, acceptDownloads: true });
      await context.addInitScript(({ share, picker }) => {
        window.__got = [];
        const take = async (via, blob, name) => window.__got.push({ via, name, bytes: Array.from(new Uint8Array(await blob.arrayBuffer())) });
        const answer = (how) => how === 'abort' ? Promise.reject(new DOMException('closed', 'AbortError'))
          : how === 'fail' ? Promise.reject(new DOMException('refused', 'NotAllowedError')) : Promise.resolve();
        if (share) {
          navigator.canShare = () => true;
          navigator.share = async (data) => { await answer(share); await take('share', data.files[0], data.files[0].name); };
        } else {
          delete Navigator.prototype.share;
          delete Navigator.prototype.canShare;
        }
        if (picker) {
          window.showSaveFilePicker = async (opts) => {
            await answer(picker);
            const write = picker === 'writefail' ? async () => { throw new DOMException('the disk is full', 'QuotaExceededError'); }
              : (blob) => take('picker', blob, opts.suggestedName);
            return { createWritable: async () => ({ write, close: async () => {} }) };
          };
        } else {
          delete window.showSaveFilePicker;
        }
      }, { share: c.share, picker: c.picker });
      const { page } = await openGame(context, up.server.url);
      const bytes = [137, 80, 78, 71, 1, 2, 3];
      const download = c.via === 'download' ? page.waitForEvent('download') : null;
      await page.evaluate((b) => window.makeover.save(new Uint8Array(b), 'New_MakeUp_DressUp.png', 7), bytes);
      if (download) {
        const d = await download;
        assert.equal(d.suggestedFilename(), 'New_MakeUp_DressUp.png');
        assert.deepEqual([...fs.readFileSync(await d.path())], bytes);
      } else if (c.handed) {
        await page.waitForFunction(() => window.__got.length > 0);
        const got = await page.evaluate(() => window.__got);
        assert.deepEqual(got, [{ via: c.via, name: 'New_MakeUp_DressUp.png', bytes }]);
      }
      await page.evaluate(() => new Promise((r) => setTimeout(r, 100)));
      assert.deepEqual(await page.evaluate(() => window.makeover.handedOver), c.handed ? [7] : []);
      if (!c.handed) assert.deepEqual(await page.evaluate(() => window.__got), [], 'a refused save still went another way');
      const failed = await page.evaluate(() => window.makeover.failed);
      if (c.fails) {
        assert.equal(failed.length, 1);
        assert.equal(failed[0][0], 7);
        assert.match(failed[0][1], c.fails);
      } else {
        assert.deepEqual(failed, [], 'a save that was handed over was reported as failed');
      }
      await context.close();
    });
  }
});
