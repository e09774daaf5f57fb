// A first visit on a slow phone: Chromium with its CPU slowed 4x and a
// 1.6 Mbps link of 150 ms latency, a cold cache, a phone-sized 3x screen,
// the page's own clock. Reports the time from navigation to the intro's
// first picture (target: at most 3 s) and to the title, the longest task
// until the title (target: none over 200 ms), and what the server sent.
//
//   node bench/web/first-visit.mjs   (after cmake --build --preset web; it
//                                     installs the tests' npm packages itself)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromiumDriver } from './driver.mjs';

if (process.argv.includes('--help') || process.argv.includes('-h')) {
  console.log(`usage: node bench/web/first-visit.mjs

After cmake --build --preset web: a first visit in headless Chromium with the
CPU slowed 4x and a 1.6 Mbps / 150 ms link, on a cold cache. Reports the time
from navigation to the intro's first picture (target: at most 3 s) and to the
title, the longest task until the title (target: none over 200 ms), and the
bytes the server sent.`);
  process.exit(0);
}

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const webDir = process.env.MAKEOVER_WEB_DIR || path.join(repo, 'build/web');
if (!fs.existsSync(path.join(webDir, 'build.json'))) {
  console.error('first-visit: build the web build first (cmake --preset web && cmake --build --preset web)');
  process.exit(1);
}
const chromium = chromiumDriver('first-visit');
const { serve } = await import(path.join(repo, 'tests/web/lib.mjs'));

const log = path.join(os.tmpdir(), `makeover-first-visit-${process.pid}.log`);
fs.rmSync(log, { force: true });
const server = await serve(webDir, log);
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'] });
// The DevTools protocol slows the page's own requests only, not a service
// worker's: without one, every file comes through the slowed link.
const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true,
  hasTouch: true, serviceWorkers: 'block' });
// Every task over 50 ms from the first script on, as the browser reports them.
await context.addInitScript(() => {
  window.__tasks = [];
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.__tasks.push([e.startTime, e.duration]);
    }).observe({ type: 'longtask', buffered: true });
  } catch { /* no long-task timing here */ }
});
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
await cdp.send('Network.enable');
await cdp.send('Network.emulateNetworkConditions', {
  offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8,
});
await page.goto(server.url, { waitUntil: 'commit' });
const figures = await page.waitForFunction(() => {
  const m = window.makeover;
  const first = performance.getEntriesByName('makeover-first-frame')[0];
  if (document.documentElement.dataset.state === 'fault') return { fault: document.getElementById('fault').innerText };
  if (!first || !m.query) return null;
  if (m.query('@screen').class !== 'SplashScreen') return null;
  return { first: first.startTime, title: performance.now(), tasks: window.__tasks };
}, null, { timeout: 180000, polling: 100 }).then((h) => h.jsonValue());
await context.close();
await browser.close();
server.close();

if (figures.fault) {
  console.error('first-visit: the game did not start: ' + figures.fault);
  process.exit(1);
}
// What went over the wire: the bodies the server sent, compressed as sent.
let files = 0, bytes = 0;
for (const line of fs.readFileSync(log, 'utf8').trim().split('\n')) {
  const [status, rel] = line.split(' ');
  if (status !== '200') continue;
  const f = path.join(webDir, rel);
  const b = fs.readFileSync(f);
  files++;
  bytes += /\.(html|js|mjs|css|json|webmanifest|wasm|ttf|svg)$/.test(f) ? zlib.gzipSync(b, { level: 9 }).length : b.length;
}
fs.rmSync(log, { force: true });
const longest = figures.tasks.filter(([start]) => start <= figures.title).reduce((m, [, d]) => Math.max(m, d), 0);
const over = figures.tasks.filter(([start, d]) => start <= figures.title && d > 200).length;
console.log(`first visit, CPU 4x slower, 1.6 Mbps / 150 ms, cold cache:`);
console.log(`  navigation to the intro's first picture: ${figures.first.toFixed(0)} ms (target <= 3000 ms)`);
console.log(`  navigation to the title: ${figures.title.toFixed(0)} ms`);
console.log(`  longest task until the title: ${longest.toFixed(0)} ms, ${over} over 200 ms (target: none over 200 ms)`);
console.log(`  sent: ${files} files, ${(bytes / 1e6).toFixed(2)} MB as sent`);
if (figures.first > 3000 || over > 0) process.exitCode = 1;
