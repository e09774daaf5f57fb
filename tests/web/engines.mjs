// The two engines beside Chromium that phones use, driven alike for the
// tests: Firefox (Debian's ESR, through WebDriver BiDi) and WebKit (WebKitGTK's
// MiniBrowser or WPE's cog, through their W3C WebDriver servers). A tab
// offers what the Runner in lib.mjs needs: evaluate(fn, arg) and touches.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { available as webkitAvailable, startDriver } from './webdriver.mjs';

const firefoxPath = process.env.FIREFOX || '/usr/bin/firefox-esr';

export function available(name) {
  if (name === 'firefox') return fs.existsSync(firefoxPath);
  return webkitAvailable(name);
}

// Firefox plays sound only into a sound server: a PulseAudio of its own
// with a sink that goes nowhere, for as long as the tests run.
async function startPulse() {
  if (!fs.existsSync('/usr/bin/pulseaudio')) return null;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'makeover-pulse-'));
  const socket = path.join(dir, 'native');
  const child = spawn('/usr/bin/pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--disable-shm=yes',
    '--use-pid-file=no', '--system=false', '-L', 'module-null-sink sink_name=nowhere',
    '-L', `module-native-protocol-unix auth-anonymous=1 socket=${socket}`], {
    stdio: 'ignore', env: { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, PULSE_RUNTIME_PATH: dir },
  });
  for (let i = 0; i < 100 && !fs.existsSync(socket); i++) await new Promise((r) => setTimeout(r, 50));
  if (!fs.existsSync(socket)) {
    child.kill();
    return null;
  }
  return { server: `unix:${socket}`, close: () => { child.kill(); fs.rmSync(dir, { recursive: true, force: true }); } };
}

// screen: the size the headless screen takes, so that a page that asks for
// fullscreen (the game does on its first tap) keeps the phone's shape
// rather than taking a desktop's.
async function firefox(screen) {
  const { default: puppeteer } = await import('puppeteer-core');
  const pulse = await startPulse();
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: firefoxPath, headless: true, protocol: 'webDriverBiDi',
    env: { ...process.env, ...(pulse ? { PULSE_SERVER: pulse.server } : {}),
      ...(screen ? { MOZ_HEADLESS_WIDTH: String(screen.width), MOZ_HEADLESS_HEIGHT: String(screen.height) } : {}) },
    // Sound without a gesture, as the Chromium tests have it.
    extraPrefsFirefox: { 'media.autoplay.default': 0, 'media.autoplay.blocking_policy': 0 },
  });
  return {
    name: 'firefox',
    async open(url, viewport) {
      const page = await browser.newPage();
      await page.setViewport({ width: viewport.width, height: viewport.height, deviceScaleFactor: viewport.scale,
        hasTouch: true, isMobile: true });
      await page.goto(url);
      const t = page.touchscreen;
      return {
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        async touch(type, p) {
          const x = Math.round(p.x), y = Math.round(p.y);
          if (type === 'touchStart') await t.touchStart(x, y);
          else if (type === 'touchMove') await t.touchMove(x, y);
          else await t.touchEnd();
        },
        close: () => page.close(),
      };
    },
    async close() {
      await browser.close();
      if (pulse) pulse.close();
    },
  };
}

// One browser a session: a tab is a fresh browser. W3C touch actions; in
// WebKitGTK they reach the page as a mouse, which drives the game alike.
async function webkit(name) {
  const driver = await startDriver(name);
  return {
    name,
    async open(url, viewport) {
      const session = await driver.session();
      await session.timeouts({ script: 120000 });
      await session.cmd('POST', '/window/rect', { width: viewport.width, height: viewport.height }).catch(() => {});
      await session.goto(url);
      const act = (list) => session.actions([{ type: 'pointer', id: 'finger', parameters: { pointerType: 'touch' }, actions: list }]);
      return {
        session,
        evaluate: (fn, arg) => (arg === undefined ? session.run(fn.toString()) : session.run(fn.toString(), arg)),
        touch(type, p) {
          const at = { type: 'pointerMove', duration: 0, x: Math.round(p.x), y: Math.round(p.y), origin: 'viewport' };
          if (type === 'touchStart') return act([at, { type: 'pointerDown', button: 0 }]);
          if (type === 'touchMove') return act([at]);
          return act([{ type: 'pointerUp', button: 0 }]);
        },
        close: () => session.close(),
      };
    },
    close: () => driver.close(),
  };
}

// As started, once the game also read the part of its library that comes
// while it plays (where a page may load itself again).
export async function settled(tab) {
  for (;;) {
    const s = await started(tab);
    if (s.state !== 'playing') return s;
    const after = await tab.evaluate(() => Promise.resolve(window.makeover.libraryRead)
      .then(() => document.documentElement.dataset.state)).catch(() => 'again');
    if (after !== 'again') return started(tab);
  }
}

// screen: the width and height, in CSS pixels, of the screen the tabs'
// pages may fill (Firefox only; WebKit's window keeps its size).
export function launchEngine(name, screen = null) {
  return name === 'firefox' ? firefox(screen) : webkit(name);
}

// Waits until the page plays or shows its fault card: { state, fault }.
// A page loading itself again answers nothing for a moment.
export async function started(tab, ms = 60000) {
  const end = Date.now() + ms;
  for (;;) {
    const s = await tab.evaluate(() => ({
      state: document.documentElement.dataset.state || '',
      fault: document.getElementById('fault').hidden ? '' : document.getElementById('fault').innerText,
    })).catch(() => ({ state: '' }));
    if (s.state === 'playing' || s.state === 'fault') return s;
    if (Date.now() > end) return { state: 'timeout', fault: '' };
    await new Promise((r) => setTimeout(r, 100));
  }
}
