// Loading: the build's list of files, the compiled game, the library and
// the sounds, fetched at once with one progress bar; then the game starts.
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
function crc32(bytes) {
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return ((c ^ 0xffffffff) >>> 0).toString(16).padStart(8, '0');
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

async function fetchBytes(file, onBytes) {
  let response;
  try {
    response = await fetch(file);
  } catch (e) {
    throw new LoadError(file, 'could not be fetched (' + (e && e.message ? e.message : e) + ')');
  }
  if (!response.ok) throw new LoadError(file, 'the server answered ' + response.status + ' ' + response.statusText);
  types.set(file, response.headers.get('Content-Type') || '');
  if (!response.body || !response.body.getReader) {
    const b = new Uint8Array(await response.arrayBuffer());
    onBytes(b.length);
    return b;
  }
  const reader = response.body.getReader();
  const parts = [];
  let n = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    n += value.length;
    onBytes(value.length);
  }
  const out = new Uint8Array(n);
  let at = 0;
  for (const p of parts) { out.set(p, at); at += p.length; }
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

// One instance of the compiled game. A compiled game that does not start
// is a fault of its file, said as one; once it runs, an abort stops it.
function makeModule(web, build, wasm) {
  return window.createMakeover({
    web,
    wasmBinary: wasm,
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    onAbort: (what) => { if (started()) fault('The game stopped.', String(what)); },
  }).catch((e) => {
    // The toolchain wraps the browser's reason in advice for developers.
    const why = String(e && e.message ? e.message : e).replace(/\s*Build with -s ASSERTIONS=1 for more info\.?/, '')
      .replace(/^Aborted\((.*)\)\.?$/s, '$1');
    throw new LoadError(build.wasm, 'is not a WebAssembly game this page can run (' + why + ')');
  });
}

// Gives an instance the library and starts it: { Module } when it runs,
// else { failure } with what the page would say.
function startOnce(Module, build, lib, sounds) {
  const root = '/' + build.root;
  for (const { f, bytes } of lib) writeFile(Module, '/' + f, bytes);
  for (const s of sounds)
    writeFile(Module, root + '/' + s.info.path,
      wavBytes(s.buffer || silence(s.info.rate, s.later ? s.info.frames : s.info.rate), s.info.frames / s.info.rate));
  let err;
  try {
    err = Module.ccall('web_start', 'number', ['string', 'string'], [root, location.hostname]);
  } catch (e) {
    return { failure: { headline: 'The game cannot start.', detail: describe(e) } };
  }
  if (err) return { failure: { headline: 'The game library cannot be loaded.', detail: Module.UTF8ToString(err) } };
  return { Module };
}

// What an instance that did not start left on the page's side.
function forget(web) {
  web.paths.clear();
  web.styles.clear();
  for (const c of web.layers.values()) web.released.push(c);
  web.layers.clear();
  for (const id of [...audio.channels.keys()]) audio.stop(id);
}

// Loads and starts the game with the page's helpers `web`: the running
// module and the build's list, or null when a fault was shown instead.
// The game is attached (game.js) before the page says it plays.
async function loadGame(web) {
  const build = await fetchBytes('build.json', () => {}).then((b) => JSON.parse(new TextDecoder().decode(keep('build.json', types.get('build.json'), b))))
    .catch((e) => { throw e instanceof LoadError ? e : new LoadError('build.json', String(e)); });
  setStageSize(build.stage.width, build.stage.height);
  const opus = opusPlays();
  const soundFiles = Object.entries(build.sounds).map(([name, s]) => ({ name, info: s, file: opus ? s.opus : s.fallback }));
  const files = build.library.slice();
  let total = build.sizes[build.wasm] + build.sizes[build.js];
  for (const f of files) total += build.sizes[f];
  for (const s of soundFiles) total += build.sizes[s.file];
  let done = 0;
  const tick = (n) => { done += n; progress(done, total); };
  progress(0, total, 'Loading…');

  const wasmP = fetchBytes(build.wasm, tick).then(checked(build, build.wasm));
  const scriptP = loadScript(build.js).then(() => tick(build.sizes[build.js]));
  const libP = Promise.all(files.map((f) => fetchBytes(f, tick).then((bytes) => ({ f, bytes: checked(build, f)(bytes) }))));
  // Each sound decodes as soon as it arrives. Where the start does not
  // wait for them (see below) they are fetched after what it needs, which
  // then has the whole link to itself.
  const later = !manualClock;
  const fetchSounds = () => Promise.all(soundFiles.map((s) => fetchBytes(s.file, tick).then((bytes) =>
    audio.decode(s.name, s.info, checked(build, s.file)(bytes)).catch((e) => {
      // A sound that does not decode leaves the game silent, not broken:
      // the loader gets a second of silence under the sound's name.
      console.warn(s.file + ': cannot be decoded, the game plays without it:', e);
      return null;
    }).then((buffer) => ({ ...s, buffer })))));
  const soundP = later ? null : fetchSounds();
  const [wasm, , lib] = await Promise.all([wasmP, scriptP, libP]);

  progress(total, total, 'Getting ready…');
  if (typeof window.createMakeover !== 'function') throw new LoadError(build.js, 'did not define the game');
  // The sounds are not needed to start: the loader reads a silence of each
  // one's exact length, and each sound plays once it is here, the music
  // from where it would be by then (audio.js). The tests' clock outruns
  // any download, so there the start waits for the sounds as before.
  const [first, sounds] = await Promise.all([makeModule(web, build, wasm),
    later ? soundFiles.map((s) => ({ ...s, buffer: null, later: true })) : soundP]);
  const rest = (later ? fetchSounds() : soundP).catch((e) => {
    console.warn('a sound cannot be played, the game goes on without it:', e);
  });
  // The bytes were checked, and the game is the same program on the same
  // input every time: a start that fails in one instance and not in the
  // next is the browser's, not the game's. WebKit's optimising tier, which
  // compiles beside the running game, now and then turns a start into a
  // misread of the library or a bad call; so a failed start is tried once
  // more in a new instance, and only a failure that comes back is shown.
  let attempt = startOnce(first, build, lib, sounds);
  if (attempt.failure) {
    console.warn('the game did not start (' + attempt.failure.detail.split('\n')[0] + '); starting it again');
    hooks.startRetries = (hooks.startRetries || 0) + 1;
    forget(web);
    attempt = startOnce(await makeModule(web, build, wasm), build, lib, sounds);
  }
  if (hasFailed()) return null;
  if (attempt.failure) {
    fault(attempt.failure.headline, attempt.failure.detail);
    return null;
  }
  const { Module } = attempt;
  attach(Module);
  loading.hidden = true;
  document.documentElement.dataset.state = 'playing';
  return { Module, build, fetched, rest };
}

// As loadGame, with every failure of a file or of the start on the page.
export function load(web) {
  return loadGame(web).catch((e) => {
    if (e instanceof LoadError) fault('A file of the game failed to load.', e.file + ': ' + e.what);
    else fault('The game cannot start.', describe(e));
    return null;
  });
}
