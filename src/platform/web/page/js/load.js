// Loading: the build's list of files, the compiled game, the library and
// the sounds, fetched at once with one progress bar; then the game starts.
import { audio, opusPlays, silence, wavBytes } from './audio.js';
import { fault, hasFailed } from './fault.js';
import { attach, started } from './game.js';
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

async function fetchBytes(file, onBytes) {
  let response;
  try {
    response = await fetch(file);
  } catch (e) {
    throw new LoadError(file, 'could not be fetched (' + (e && e.message ? e.message : e) + ')');
  }
  if (!response.ok) throw new LoadError(file, 'the server answered ' + response.status + ' ' + response.statusText);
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

// Loads and starts the game with the page's helpers `web`: the running
// module and the build's list, or null when a fault was shown instead.
// The game is attached (game.js) before the page says it plays.
async function loadGame(web) {
  const build = await fetchBytes('build.json', () => {}).then((b) => JSON.parse(new TextDecoder().decode(b)))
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

  const wasmP = fetchBytes(build.wasm, tick);
  const scriptP = loadScript(build.js).then(() => tick(build.sizes[build.js]));
  const libP = Promise.all(files.map((f) => fetchBytes(f, tick).then((bytes) => ({ f, bytes }))));
  // Each sound decodes as soon as it arrives, while the rest still loads.
  const soundP = Promise.all(soundFiles.map((s) => fetchBytes(s.file, tick).then((bytes) =>
    audio.decode(s.name, s.info, bytes).catch((e) => {
      // A sound that does not decode leaves the game silent, not broken:
      // the loader gets a second of silence under the sound's name.
      console.warn(s.file + ': cannot be decoded, the game plays without it:', e);
      return null;
    }).then((buffer) => ({ ...s, buffer })))));
  const [wasm, , lib] = await Promise.all([wasmP, scriptP, libP]);

  progress(total, total, 'Getting ready…');
  if (typeof window.createMakeover !== 'function') throw new LoadError(build.js, 'did not define the game');
  // A compiled game that does not start is a fault of its file, said as
  // one; once it runs, an abort stops the game.
  const moduleP = window.createMakeover({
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
  const [Module, sounds] = await Promise.all([moduleP, soundP]);
  const root = '/' + build.root;
  for (const { f, bytes } of lib) writeFile(Module, '/' + f, bytes);
  for (const s of sounds)
    writeFile(Module, root + '/' + s.info.path, wavBytes(s.buffer || silence(s.info.rate), s.info.frames / s.info.rate));
  let err;
  try {
    err = Module.ccall('web_start', 'number', ['string', 'string'], [root, location.hostname]);
  } catch (e) {
    fault('The game cannot start.', String(e && e.stack ? e.stack : e));
    return null;
  }
  if (hasFailed()) return null;
  if (err) {
    fault('The game library cannot be loaded.', Module.UTF8ToString(err));
    return null;
  }
  attach(Module);
  loading.hidden = true;
  document.documentElement.dataset.state = 'playing';
  return { Module, build };
}

// As loadGame, with every failure of a file or of the start on the page.
export function load(web) {
  return loadGame(web).catch((e) => {
    if (e instanceof LoadError) fault('A file of the game failed to load.', e.file + ': ' + e.what);
    else fault('The game cannot start.', String(e && e.message ? e.message : e));
    return null;
  });
}
