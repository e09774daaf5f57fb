// Shared by the browser tests and the benchmark: a server for build/web, the
// system's Chromium as a phone, and a runner for harness-style scripts that
// plays them on the page with real touch input.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const webDir = process.env.MAKEOVER_WEB_DIR || path.join(repo, 'build/web');
export const nativeBinary = process.env.MAKEOVER_BINARY || path.join(repo, 'build/test/makeover');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

// log: a file that gets one line a response ("STATUS PATH").
export async function serve(dir = webDir, log = null) {
  const child = spawn(process.execPath, [path.join(repo, 'src/platform/web/serve.mjs'), dir, '0'], {
    stdio: ['ignore', 'pipe', 'inherit'], env: log ? { ...process.env, SERVE_LOG: log } : process.env,
  });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (d) => {
      text += d;
      const m = text.match(/on (http:\/\/\S+)/);
      if (m) resolve(m[1]);
    });
    child.on('exit', (code) => reject(new Error('the server stopped: ' + code)));
  });
  return { url, close: () => child.kill() };
}

// Sound plays without a gesture unless the caller names another policy.
export async function launch(extraArgs = []) {
  const policy = extraArgs.some((a) => a.startsWith('--autoplay-policy')) ? [] : ['--autoplay-policy=no-user-gesture-required'];
  return chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox', ...policy, ...extraArgs] });
}

// A test file's server and Chromium, up before its first test and gone
// after its last: `server` and `browser` are set once the hook has run.
export function servedBrowser(extraArgs = []) {
  const up = { server: null, browser: null };
  before(async () => {
    up.server = await serve();
    up.browser = await launch(extraArgs);
  });
  after(async () => {
    await up.browser?.close();
    up.server?.close();
  });
  return up;
}

// A phone held sideways: touch, mobile viewport, three device pixels a CSS pixel.
export const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export async function openGame(context, base, query = '?clock=manual') {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(base + query);
  await page.waitForFunction(() => document.documentElement.dataset.state, null, { timeout: 20000 });
  const state = await page.evaluate(() => document.documentElement.dataset.state);
  if (state !== 'playing') {
    const text = await page.evaluate(() => document.getElementById('fault').innerText);
    throw new Error('the game did not start: ' + text);
  }
  return { page, errors };
}

// The makeover clip of the model screens, and the way into its first
// brush stage for the first model, as script lines.
export const CLIP = '@screen.mcCheese';
export const TO_MASK = 'tap @screen.playBtn\nuntil-screen GamePlay\ntap @screen.Panle_mc1\nuntil-screen Player_Mask_1';
// The mask stage's sixteen bubbles, a second apart, until the mask is on.
export const MASK_TAPS = [`tap ${CLIP}.bal1`, ...Array.from({ length: 15 }, (_, i) => `wait 1000\ntap ${CLIP}.bal${i + 2}`),
  `until ${CLIP} frame 2 3000`].join('\n');
export const TO_FIRST_BRUSH = `${MASK_TAPS}\ntap ${CLIP}.Next_btn\nuntil ${CLIP} frame 3 1000`;

// Plays harness script lines on the page. Pointer commands become touches
// through the browser's input pipeline (so they arrive as Pointer Events);
// time moves only by the script, through the page's manual clock.
// `page` is Chromium's (touches through the DevTools protocol), or any tab
// with evaluate(fn, arg) and touch(type, cssPoint), as engines.mjs makes
// them; then screenshots are kept as PNG data (stagePng), not pixels.
export class Runner {
  constructor(page) {
    this.page = page;
    this.own = typeof page.touch === 'function';
    this.pos = [0, 0];
    this.down = false;
    this.shots = new Map();
    // Every line played, so that the native harness can play them after.
    this.script = '';
  }

  // A runner ready to play on `page`.
  static async on(page) {
    const run = new Runner(page);
    await run.init();
    return run;
  }

  // Runs the lines and keeps them in `script`.
  async play(lines) {
    this.script += lines + '\n';
    await this.run(lines);
  }

  async init() {
    if (!this.own) this.cdp = await this.page.context().newCDPSession(this.page);
    this.fps = await this.page.evaluate(() => fetch('build.json').then((r) => r.json()).then((b) => b.fps));
  }

  async css([x, y]) {
    const r = await this.page.evaluate(() => {
      const b = document.getElementById('stage').getBoundingClientRect();
      return [b.left, b.top, b.width, b.height];
    });
    // The canvas spans the stage and the wide margins beside it, if any.
    const k = r[3] / 600, margin = (r[2] / k - 800) / 2;
    return { x: r[0] + (x + margin) * k, y: r[1] + y * k };
  }

  async touch(type, p) {
    if (this.own) {
      await this.page.touch(type, await this.css(p));
      return;
    }
    const touchPoints = type === 'touchEnd' ? [] : [{ ...(await this.css(p)), id: 1, radiusX: 1, radiusY: 1, force: 1 }];
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  query(p) { return this.page.evaluate((q) => window.makeover.query(q), p); }
  advance(ms) { return this.page.evaluate((m) => window.makeover.advance(m), ms); }
  now() { return this.page.evaluate(() => window.makeover.now()); }

  async centre(p) {
    const q = await this.query(p);
    if (!q.present) throw new Error(`tap ${p}: no such element now`);
    const [l, t, r, b] = q.bounds;
    return [(l + r) / 2, (t + b) / 2];
  }

  // Ticks until the element's field holds the value, inside the page (one
  // round trip instead of one a tick).
  async until(p, field, value, ms, what) {
    const ok = await this.page.evaluate(({ p, field, value, ms, fps }) => {
      const step = 1000 / fps;
      const holds = () => {
        const q = window.makeover.query(p);
        if (field === 'present') return String(q.present) === value;
        if (field === 'class') return q.present && q.class === value;
        return q.present && String(q[field]) === value;
      };
      for (let spent = 0; !holds(); spent += step) {
        if (spent > ms) return false;
        window.makeover.advance(step);
      }
      return true;
    }, { p, field, value, ms, fps: this.fps });
    if (!ok) throw new Error(`${what}: not within ${ms} ms`);
  }

  // The path of the first child of `parent` that runs class `cls`.
  async childOfClass(parent, cls) {
    const n = (await this.query(parent)).children || 0;
    for (let i = n - 1; i >= 0; i--) if ((await this.query(`${parent}.[${i}]`)).class === cls) return `${parent}.[${i}]`;
    return null;
  }

  async run(lines) {
    for (const raw of lines.split('\n')) {
      const line = raw.replace(/#.*/, '').trim();
      if (!line) continue;
      const [cmd, ...a] = line.split(/\s+/);
      switch (cmd) {
        case 'wait': await this.advance(Number(a[0])); break;
        case 'ticks': {
          const step = 1000 / this.fps;
          const now = await this.now();
          const next = (Math.floor(now / step + 1e-9) + Number(a[0])) * step;
          await this.advance(next - now);
          break;
        }
        case 'until-screen':
          await this.until('@screen', 'class', a[0], Number(a[1] || 60000), line);
          break;
        case 'until':
          await this.until(a[0], a[1], a[2], Number(a[3] || 60000), line);
          break;
        case 'move':
          this.pos = [Number(a[0]), Number(a[1])];
          if (this.down) await this.touch('touchMove', this.pos);
          break;
        case 'press': this.down = true; await this.touch('touchStart', this.pos); break;
        case 'release': this.down = false; await this.touch('touchEnd', this.pos); break;
        case 'click':
        case 'tap': {
          this.pos = cmd === 'tap' ? await this.centre(a[0]) : [Number(a[0]), Number(a[1])];
          await this.touch('touchStart', this.pos);
          await this.touch('touchEnd', this.pos);
          break;
        }
        case 'sweep': {
          const [x1, y1, x2, y2, n] = a.map(Number);
          const step = 1000 / this.fps;
          for (let i = 1; i <= n; i++) {
            this.pos = [x1 + ((x2 - x1) * i) / n, y1 + ((y2 - y1) * i) / n];
            if (this.down) await this.touch('touchMove', this.pos);
            await this.advance(step);
          }
          break;
        }
        case 'screenshot': this.shots.set(a[0], await (this.own ? stagePng(this.page) : canvasPixels(this.page))); break;
        case 'dialog': case 'state': case 'tree': case 'print': break;
        default: throw new Error('unknown script command: ' + line);
      }
    }
  }
}

// The stage's part of the canvas (without the wide margins) scaled to the
// stage's own 800 x 600: as base64 PNG data (what any engine hands back
// cheaply) or as RGBA.
function stageCrop(page, as) {
  return page.evaluate((as) => {
    const src = document.getElementById('stage');
    const k = src.height / 600, margin = Math.round((src.width - 800 * k) / 2);
    const c = document.createElement('canvas');
    c.width = 800;
    c.height = 600;
    const x = c.getContext('2d');
    x.imageSmoothingEnabled = true;
    x.imageSmoothingQuality = 'high';
    x.drawImage(src, margin, 0, src.width - 2 * margin, src.height, 0, 0, 800, 600);
    if (as === 'rgba') return Array.from(x.getImageData(0, 0, 800, 600).data);
    const url = c.toDataURL('image/png');
    return url.slice(url.indexOf(',') + 1);
  }, as);
}

export const stagePng = (page) => stageCrop(page, 'png');
export const canvasPixels = (page) => stageCrop(page, 'rgba');

// Decodes a PNG file in the page, as RGBA (with its width and height).
export async function decodePng(page, file) {
  const b64 = fs.readFileSync(file).toString('base64');
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const x = c.getContext('2d');
    x.drawImage(img, 0, 0);
    return { width: c.width, height: c.height, rgba: Array.from(x.getImageData(0, 0, c.width, c.height).data) };
  }, b64);
}

// Mean absolute difference per channel (0..255) and the share of pixels
// whose largest channel difference exceeds `far`.
export function compare(a, b, far = 48) {
  if (a.length !== b.length) throw new Error(`pictures of different sizes: ${a.length} and ${b.length}`);
  let sum = 0, off = 0;
  for (let i = 0; i < a.length; i += 4) {
    let worst = 0;
    for (let k = 0; k < 3; k++) {
      const d = Math.abs(a[i + k] - b[i + k]);
      sum += d;
      if (d > worst) worst = d;
    }
    if (worst > far) off++;
  }
  const pixels = a.length / 4;
  return { mean: sum / (pixels * 3), farShare: off / pixels };
}

// Runs the native harness on `script`, writing its screenshots into `out`.
export function harness(script, out) {
  if (!fs.existsSync(nativeBinary)) throw new Error(`${nativeBinary} is missing: build the native game first`);
  fs.mkdirSync(out, { recursive: true });
  const r = spawnSync(nativeBinary, ['--headless', '--script', '-', '--out', out], { input: script, encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`the harness failed (${r.status}): ${r.stderr}${r.stdout.split('\n').slice(-5).join('\n')}`);
  return r.stdout;
}
