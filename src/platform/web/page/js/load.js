// Loading: the build's list of files, the compiled game, the library and
// the sounds, with one progress bar; the game starts on the first part.
import { audio, opusPlays, silence, wavBytes } from './audio.js';
import { describe, fault, hasFailed } from './fault.js';
import { attach, hooks, manualClock, started } from './game.js';
import { setStageSize } from './layout.js';

export class LoadError extends Error {
  constructor(file, what) {
    super(file + ': ' + what);
    this.file = file;
    this.what = what;
  }
}

const loading = document.getElementById('loading');
const bar = loading.querySelector('.fill');
const what = loading.querySelector('.what');
function progress(done, total, label) {
  const pct = total > 0 ? Math.min(100, Math.round(done * 100 / total)) : 0;
  bar.style.width = pct + '%';
  loading.setAttribute('aria-valuenow', String(pct));
  if (label) what.textContent = label;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
// Kept running over the parts of a file as they arrive, so that checking
// a large one costs nothing once the last part is in.
function crcUpdate(c, bytes) {
  for (let i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return c;
}
const crcText = (c) => ((c ^ 0xffffffff) >>> 0).toString(16).padStart(8, '0');
const crcs = new WeakMap();
function crc32(bytes) {
  if (!crcs.has(bytes)) crcs.set(bytes, crcText(crcUpdate(0xffffffff, bytes)));
  return crcs.get(bytes);
}

// What arrived is what this build packed (pack.mjs writes each file's
// length and CRC-32 into build.json), checked before the game reads it: a
// cut or damaged transfer is named as one, never misread as the file.
function checkArrived(build, file, bytes) {
  const size = build.sizes && build.sizes[file];
  if (size !== undefined && bytes.length !== size)
    throw new LoadError(file, 'arrived damaged: ' + bytes.length + ' bytes of the ' + size + ' this build has');
  const crc = build.crcs && build.crcs[file];
  if (crc !== undefined && crc32(bytes) !== crc)
    throw new LoadError(file, 'arrived damaged: its bytes differ from this build\'s (CRC-32 ' + crc32(bytes) + ', not ' + crc + ')');
  return bytes;
}

// Every file of the game this page fetched and checked, for the offline
// cache (offline.js): the cache gets them from here, not from the network.
const fetched = [];
const types = new Map();
function keep(file, type, bytes) {
  fetched.push({ url: file, type, bytes });
  return bytes;
}

// The file's bytes once checked, kept for the offline cache.
const checked = (build, file) => (bytes) => keep(file, types.get(file), checkArrived(build, file, bytes));

// `onResponse` sees the response before its body is read (it may clone it).
async function fetchBytes(file, onBytes, onResponse) {
  let response;
  try {
    response = await fetch(file);
  } catch (e) {
    throw new LoadError(file, 'could not be fetched (' + (e && e.message ? e.message : e) + ')');
  }
  if (!response.ok) throw new LoadError(file, 'the server answered ' + response.status + ' ' + response.statusText);
  if (onResponse) onResponse(response);
  types.set(file, response.headers.get('Content-Type') || '');
  if (!response.body || !response.body.getReader) {
    const b = new Uint8Array(await response.arrayBuffer());
    onBytes(b.length);
    return b;
  }
  const reader = response.body.getReader();
  const parts = [];
  let n = 0;
  let crc = 0xffffffff;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    n += value.length;
    crc = crcUpdate(crc, value);
    onBytes(value.length);
  }
  const out = new Uint8Array(n);
  let at = 0;
  for (const p of parts) { out.set(p, at); at += p.length; }
  crcs.set(out, crcText(crc));
  return out;
}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const s = document.createElement('script');
    s.src = src;
    s.onload = resolve;
    s.onerror = () => reject(new LoadError(src, 'could not be loaded'));
    document.head.appendChild(s);
  });
}

function writeFile(Module, path, bytes) {
  const dir = path.slice(0, path.lastIndexOf('/'));
  if (dir) Module.FS.mkdirTree(dir);
  Module.FS.writeFile(path, bytes);
}

// One instance of the compiled game, from its checked bytes or from
// `compiled`, the same bytes compiled while they arrived. A compiled game
// that does not start is a fault of its file, said as one; once it runs,
// an abort stops it.
function makeModule(web, build, wasm, compiled) {
  let refused;
  const instantiating = new Promise((resolve, reject) => { refused = reject; });
  const options = {
    web,
    wasmBinary: wasm,
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    onAbort: (what) => { if (started()) fault('The game stopped.', String(what)); },
  };
  if (compiled) {
    options.instantiateWasm = (imports, receive) => {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled), refused);
      return {};
    };
  }
  return Promise.race([window.createMakeover(options), instantiating]).catch((e) => {
    // The toolchain wraps the browser's reason in advice for developers.
    const why = String(e && e.message ? e.message : e).replace(/\s*Build with -s ASSERTIONS=1 for more info\.?/, '')
      .replace(/^Aborted\((.*)\)\.?$/s, '$1');
    throw new LoadError(build.wasm, 'is not a WebAssembly game this page can run (' + why + ')');
  });
}

// What web_load answers (WebMain.cpp).
const LOAD_FAULT = -1, LOAD_WAITING = 0, LOAD_CAN_START = 2, LOAD_COMPLETE = 3;

// A turn of the page's own loop, so that a frame or an input can come
// between two pieces of the loading (no timer's minimum delay).
const turn = (() => {
  const channel = new MessageChannel();
  const waiting = [];
  channel.port1.onmessage = () => waiting.shift()();
  return () => new Promise((resolve) => { waiting.push(resolve); channel.port2.postMessage(0); });
})();

// The symbol files as they arrive, in the manifest's order: an instance
// reads the first `count()` of them, which are all in.
function arrivals(files) {
  const bytes = new Array(files.length).fill(null);
  let wake = null;
  return {
    files,
    arrived(n, b) {
      bytes[n] = b;
      if (wake) { wake(); wake = null; }
    },
    count() {
      let n = 0;
      while (n < bytes.length && bytes[n]) n++;
      return n;
    },
    bytes: (n) => bytes[n],
    next: () => new Promise((resolve) => { wake = resolve; }),
  };
}

// One instance of the game and the library it reads a piece per turn:
// `until` is LOAD_CAN_START to stop as soon as the game can start, or
// LOAD_COMPLETE to read the whole library first. Resolves to null when it
// got there, else to { failure } with what the page would say.
async function readInto(Module, build, before, symbols, sounds, until) {
  const root = '/' + build.root;
  for (const { f, bytes } of before) writeFile(Module, '/' + f, bytes);
  for (const s of sounds)
    writeFile(Module, root + '/' + s.info.path,
      wavBytes(s.buffer || silence(s.info.rate, s.later ? s.info.frames : s.info.rate), s.info.frames / s.info.rate));
  const cannot = (detail) => ({ failure: { headline: 'The game library cannot be loaded.', detail } });
  try {
    const err = Module.ccall('web_begin', 'number', ['string'], [root]);
    if (err) return cannot(Module.UTF8ToString(err));
    return await pump(Module, symbols, until, cannot);
  } catch (e) {
    return { failure: { headline: 'The game cannot start.', detail: describe(e) } };
  }
}

// Reads pieces of the library into Module until web_load answers `until`
// (or the whole library is in): null then, else a failure made by `cannot`.
async function pump(Module, symbols, until, cannot) {
  let written = 0;
  for (;;) {
    const ready = symbols.count();
    for (; written < ready; written++) writeFile(Module, '/' + symbols.files[written], symbols.bytes(written));
    const answer = Module._web_load(written);
    if (answer === LOAD_FAULT) return cannot(Module.UTF8ToString(Module._web_fault()));
    if (answer === LOAD_COMPLETE || answer === until) return null;
    if (hasFailed()) return null;
    await (answer === LOAD_WAITING && symbols.count() === written ? symbols.next() : turn());
  }
}

// Starts the game in an instance that read what it needs: { Module } when
// it runs, else { failure }.
function startIn(Module) {
  let err;
  try {
    err = Module.ccall('web_start', 'number', ['string'], [location.hostname]);
  } catch (e) {
    return { failure: { headline: 'The game cannot start.', detail: describe(e) } };
  }
  if (err) return { failure: { headline: 'The game cannot start.', detail: Module.UTF8ToString(err) } };
  return { Module };
}

// The same misrun can strike the part of the library read while the game
// plays, and that game cannot move to a new instance: the page loads itself
// once more instead (its files come from the cache), and why goes along for
// the tests. A fault the fresh page meets again is shown.
const AGAIN = 'makeover.loadedAgain';
const earlier = (() => {
  try {
    return JSON.parse(sessionStorage.getItem(AGAIN));
  } catch {
    return null;
  }
})();
if (earlier) {
  hooks.startRetries = earlier.length;
  hooks.startFailures = earlier.slice();
}
function loadAgain(detail) {
  if (earlier) return false;
  try {
    sessionStorage.setItem(AGAIN, JSON.stringify([...(hooks.startFailures || []), detail]));
  } catch {
    return false;
  }
  console.warn('the game stopped reading its library (' + detail.split('\n')[0] + '); loading the page again');
  document.documentElement.dataset.state = 'again';
  location.reload();
  return true;
}
function forgetAgain() {
  try {
    sessionStorage.removeItem(AGAIN);
  } catch { /* nothing kept */ }
}

// What an instance that did not start left on the page's side.
function forget(web) {
  web.paths.clear();
  web.styles.clear();
  for (const c of web.layers.values()) web.released.push(c);
  web.layers.clear();
  for (const id of [...audio.channels.keys()]) audio.stop(id);
}

// While the game waits for a file it needs, the bar shows over its picture.
export function showWaiting(on) {
  loading.classList.toggle('over', on);
  loading.hidden = !on;
}

// Loads and starts the game with the page's helpers `web`: the running
// module and the build's list, or null when a fault was shown instead.
// The game is attached (game.js) before the page says it plays.
//
// The start needs the compiled game, the manifest with the files it names
// and the first symbol file, which holds the intro: those come first, with
// the whole link to themselves, and the game starts on them; the other
// symbol files and then the sounds follow while the intro plays, and the
// game reads them a piece per turn of the page's loop, never holding it
// long. The tests' clock outruns any download, so there the game starts
// once everything is in, as a whole.
async function loadGame(web) {
  const build = await fetchBytes('build.json', () => {}).then((b) => JSON.parse(new TextDecoder().decode(keep('build.json', types.get('build.json'), b))))
    .catch((e) => { throw e instanceof LoadError ? e : new LoadError('build.json', String(e)); });
  setStageSize(build.stage.width, build.stage.height);
  const opus = opusPlays();
  const soundFiles = Object.entries(build.sounds).map(([name, s]) => ({ name, info: s, file: opus ? s.opus : s.fallback }));
  const symbolFiles = build.symbols;
  const beforeFiles = build.library.filter((f) => !symbolFiles.includes(f));
  let total = build.sizes[build.wasm] + build.sizes[build.js];
  for (const f of build.library) total += build.sizes[f];
  for (const s of soundFiles) total += build.sizes[s.file];
  let done = 0;
  const tick = (n) => { done += n; progress(done, total); };
  progress(0, total, 'Loading…');

  const symbols = arrivals(symbolFiles);
  const fetchSymbol = (n) => fetchBytes(symbolFiles[n], tick).then((bytes) => symbols.arrived(n, checked(build, symbolFiles[n])(bytes)));
  // The compiled game compiles as it arrives; it runs only once its bytes
  // passed the check. Where that cannot be, it compiles from the bytes.
  let compiledP = Promise.resolve(null);
  const compileAlong = (response) => {
    if (typeof WebAssembly.compileStreaming !== 'function') return;
    compiledP = WebAssembly.compileStreaming(response.clone()).catch(() => null);
  };
  const wasmP = fetchBytes(build.wasm, tick, compileAlong).then(checked(build, build.wasm));
  const scriptP = loadScript(build.js).then(() => tick(build.sizes[build.js]));
  const beforeP = Promise.all(beforeFiles.map((f) => fetchBytes(f, tick).then((bytes) => ({ f, bytes: checked(build, f)(bytes) }))));
  const firstP = symbolFiles.length ? fetchSymbol(0) : Promise.resolve();
  const startP = Promise.all([wasmP, scriptP, beforeP, firstP]);
  const laterP = startP.then(() => Promise.all(symbolFiles.slice(1).map((f, i) => fetchSymbol(i + 1))));
  // Each sound decodes as soon as it arrives.
  const fetchSounds = () => Promise.all(soundFiles.map((s) => fetchBytes(s.file, tick).then((bytes) =>
    audio.decode(s.name, s.info, checked(build, s.file)(bytes)).catch((e) => {
      // A sound that does not decode leaves the game silent, not broken:
      // the loader gets a second of silence under the sound's name.
      console.warn(s.file + ': cannot be decoded, the game plays without it:', e);
      return null;
    }).then((buffer) => ({ ...s, buffer })))));
  const later = !manualClock;
  const soundP = later ? laterP.then(fetchSounds) : fetchSounds();
  const [wasm, , before] = await startP;
  if (typeof window.createMakeover !== 'function') throw new LoadError(build.js, 'did not define the game');
  // The sounds are not needed to start: the loader reads a silence of each
  // one's exact length, and each sound plays once it is here, the music
  // from where it would be by then (audio.js).
  const until = later ? LOAD_CAN_START : LOAD_COMPLETE;
  if (!later) await Promise.all([laterP, soundP]);
  const sounds = later ? soundFiles.map((s) => ({ ...s, buffer: null, later: true })) : await soundP;
  progress(done, total, 'Getting ready…');
  const failedFetch = (e) => (e instanceof LoadError ? e : new LoadError('a file', String(e)));
  // A symbol file that fails to arrive is said at once, even while the intro plays.
  laterP.catch((e) => { const f = failedFetch(e); fault('A file of the game failed to load.', f.file + ': ' + f.what); });
  const rest = Promise.all([laterP, soundP]).catch((e) => {
    console.warn('a file did not arrive, the offline copy waits for the next visit:', e);
  });

  // The bytes were checked, and the game is the same program on the same
  // input every time (every start makes the same calls out to the page, in
  // the same order, with the same answers): a start that fails in one
  // instance and not in the next is the browser's, not the game's. WebKit's
  // wasm tiers, installing a function's compiled code while the game runs,
  // now and then misrun it (a misread of the library, a bad call); so a
  // failed start is tried once more in a new instance, and only a failure
  // that comes back is shown. The tests read why the first one failed.
  const attempt = async (Module) => (await readInto(Module, build, before, symbols, sounds, until)) || startIn(Module);
  let started = await attempt(await makeModule(web, build, wasm, await compiledP));
  if (started.failure && !hasFailed()) {
    console.warn('the game did not start (' + started.failure.detail.split('\n')[0] + '); starting it again');
    hooks.startRetries = (hooks.startRetries || 0) + 1;
    (hooks.startFailures ||= []).push(started.failure.detail);
    forget(web);
    // Compiled afresh from the bytes, not from what the first one ran.
    started = await attempt(await makeModule(web, build, wasm));
  }
  if (hasFailed()) return null;
  if (started.failure) {
    fault(started.failure.headline, started.failure.detail);
    return null;
  }
  const { Module } = started;
  attach(Module);
  loading.hidden = true;
  document.documentElement.dataset.state = 'playing';
  // The rest of the library, read while the game plays; a fault in it
  // stops the game as one in the first part would have kept it from starting,
  // once the page loaded afresh did not get past it either.
  const library = pump(Module, symbols, LOAD_COMPLETE, (detail) => ({ failure: { headline: 'The game library cannot be loaded.', detail } }))
    .catch((e) => ({ failure: { headline: 'The game stopped.', detail: describe(e) } }))
    .then((r) => {
      if (!r || !r.failure) {
        forgetAgain();
        return;
      }
      if (!hasFailed() && !loadAgain(r.failure.detail)) fault(r.failure.headline, r.failure.detail);
    });
  hooks.libraryRead = library;
  return { Module, build, fetched, rest: Promise.all([rest, library]) };
}

// As loadGame, with every failure of a file or of the start on the page.
export function load(web) {
  return loadGame(web).catch((e) => {
    if (e instanceof LoadError) fault('A file of the game failed to load.', e.file + ': ' + e.what);
    else fault('The game cannot start.', describe(e));
    return null;
  });
}
