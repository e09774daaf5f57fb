// The page around the WebAssembly game: the stage canvas and its layout,
// pointer input, sound, saving, links, the offline cache and loading, each a
// module of its own. The compiled side reaches the page through Module.web
// (see Js.h), which this entry puts together.
import { audio } from './audio.js';
import { fault, hasFailed } from './fault.js';
import { feel } from './feel.js';
import { call, hooks, manualClock } from './game.js';
import { watchFullscreen } from './fullscreen.js';
import { watchInput } from './input.js';
import { watchInstall } from './install.js';
import { stagePlace, watchLayout } from './layout.js';
import { load, showWaiting } from './load.js';
import { keepOffline, registerOffline } from './offline.js';
import { painting } from './paint.js';
import { saveFile } from './save.js';

const canvas = document.getElementById('stage');
// The game's diagnostic lines reach the console only when asked for.
const debugLog = new URLSearchParams(location.search).has('debug');

function openUrl(url) {
  let u;
  try { u = new URL(url); } catch (e) { console.warn('links: not an address:', url); return; }
  if (u.protocol !== 'http:' && u.protocol !== 'https:') { console.warn('links: refused', url); return; }
  window.open(u.href, '_blank', 'noopener,noreferrer');
}

// What the compiled game calls on the page.
function pageForGame() {
  const web = painting(canvas);
  Object.assign(web, {
    log(line) { if (debugLog) console.log(line); },
    warn(message) { console.warn(message); },
    stopped(message) { fault('The game stopped.', message); },
    cursor(kind) { canvas.style.cursor = kind === 1 ? 'pointer' : kind === 2 ? 'none' : 'default'; },
    openUrl,
    save: (bytes, name, token) => saveFile(bytes, name, token),
    audio,
    feel: feel(canvas, stagePlace),
  });
  return web;
}

// One frame of the game: true when the stage was painted.
function gameFrame(web, t) {
  const painted = call((g) => g._web_frame(t, canvas.width, canvas.height));
  web.release(4);
  return painted;
}

// The pause after a frame, of about `ms`: the game makes ready what the
// next screens need. True while it has more to make.
function gamePause(web, ms) {
  web.feel.prepare();
  return call((g) => g._web_prepare(ms)) === 1;
}

// The tests' clock: time moves only when they say, as in the harness.
function runManualClock(web, build) {
  let clock = 0;
  const tickMs = 1000 / build.fps;
  gameFrame(web, 0);
  hooks.advance = (ms) => {
    const end = clock + ms;
    while (clock < end && !hasFailed()) {
      const next = (Math.floor(clock / tickMs + 1e-9) + 1) * tickMs;
      clock = Math.min(end, next);
      gameFrame(web, clock);
    }
    return clock;
  };
  hooks.now = () => clock;
  // A pause as long as the page would leave between frames (the benchmark).
  hooks.idle = (ms) => gamePause(web, ms);
}

// The moment the game's first picture is on the page, for whoever measures
// the start (performance.getEntriesByName).
function runClock(web, build) {
  let shown = false;
  let waiting = false;
  // After a frame that changed something, and while the game has more to
  // make ready, the time the frame leaves goes to it: the browser's idle
  // time where it says how much there is, else what is left of the tick.
  let more = false, pauseQueued = false;
  const tickMs = 1000 / build.fps;
  const pause = (frameStart) => {
    if (pauseQueued) return;
    pauseQueued = true;
    if (window.requestIdleCallback) {
      requestIdleCallback((deadline) => {
        pauseQueued = false;
        more = gamePause(web, deadline.timeRemaining());
      });
    } else {
      setTimeout(() => {
        pauseQueued = false;
        const left = frameStart + tickMs / 2 - performance.now();
        more = left > 0 ? gamePause(web, left) : more;
      }, 0);
    }
  };
  const frame = (t) => {
    const frameStart = performance.now();
    const painted = gameFrame(web, t);
    if (painted && !shown) {
      shown = true;
      performance.mark('makeover-first-frame');
    }
    if ((painted || more) && !hasFailed()) pause(frameStart);
    if ((call((g) => g._web_waiting()) === 1) !== waiting) {
      waiting = !waiting;
      showWaiting(waiting && !hasFailed());
    }
    if (!hasFailed()) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

async function start() {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fault('This browser cannot run the game.',
      'The game needs WebAssembly, which this browser does not have or has switched off. ' +
      'A current Chrome, Firefox, Safari or Edge runs it.');
    return;
  }
  registerOffline();
  watchLayout();
  const web = pageForGame();
  audio.init();
  if (manualClock) {
    hooks.audio = audio;
    audio.clock = () => (hooks.now ? hooks.now() : 0);
  }
  watchInput(canvas);
  watchFullscreen();
  // The browser may offer the install while the game still loads.
  watchInstall(() => (hooks.query ? hooks.query('@screen').class : null));

  const started = await load(web);
  if (!started) return;
  // The tab's icon comes once the game plays: on a slow link its bytes
  // would otherwise go before the game's own.
  document.head.appendChild(Object.assign(document.createElement('link'),
    { rel: 'icon', type: 'image/png', href: 'icons/icon-192.png' }));
  const { build, fetched, rest } = started;
  // The sounds may still be on their way: the offline cache waits for them.
  hooks.offlineReady = rest.then(() => {
    keepOffline(fetched);
    return hooks.offlineReady;
  });
  if (manualClock) {
    hooks.save = (bytes, name, token) => saveFile(bytes, name, token);
    // Input straight to the game, past the browser's event pipeline (the benchmark).
    hooks.pointer = (kind, x, y) => call((g) => g._web_pointer(kind, x, y));
    hooks.invalidate = () => call((g) => g._web_invalidate());
  }
  hooks.query = (p) => JSON.parse(call((g) => g.UTF8ToString(g.ccall('web_query', 'number', ['string'], [p]))) ||
    '{"present":0}');
  if (manualClock) runManualClock(web, build);
  else runClock(web, build);
}

start();
