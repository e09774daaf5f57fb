// Packs the browser build into one static folder: the compiled game, the
// asset library (music compressed), the page (its modules listed in
// index.html), its manifest and icons, and a service worker that knows every
// file of this build.
//
//   node pack.mjs --wasm DIR --assets DIR --page DIR --cache DIR --wavread FILE --out DIR
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

function args() {
  const out = {};
  const a = process.argv.slice(2);
  for (let i = 0; i < a.length; i += 2) {
    if (!a[i].startsWith('--') || i + 1 >= a.length) fail(`usage: node pack.mjs --wasm DIR --assets DIR --page DIR --cache DIR --wavread FILE --out DIR`);
    out[a[i].slice(2)] = a[i + 1];
  }
  for (const k of ['wasm', 'assets', 'page', 'cache', 'wavread', 'out']) if (!out[k]) fail(`pack: --${k} is missing`);
  return out;
}

function fail(message) {
  console.error(message);
  process.exit(1);
}

const opt = args();
const out = path.resolve(opt.out);
const libDir = 'lib';
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(path.join(out, libDir), { recursive: true });
fs.mkdirSync(opt.cache, { recursive: true });

function copy(from, to) {
  if (!fs.existsSync(from)) fail(`pack: ${from} not found`);
  fs.mkdirSync(path.dirname(path.join(out, to)), { recursive: true });
  fs.copyFileSync(from, path.join(out, to));
  return to;
}

// The same places the runtime's loader looks for a font.
function findFont(file) {
  const places = [path.join(opt.assets, 'fonts', file), path.join(opt.assets, file),
    path.join('/usr/share/fonts/truetype/comfortaa', file), path.join('/usr/share/fonts/truetype', file),
    path.join('/usr/local/share/fonts', file)];
  const hit = places.find((p) => fs.existsSync(p));
  if (!hit) fail(`pack: font ${file} not found (looked in ${places.join(', ')})`);
  return hit;
}

// The characters each font is asked for: the runtime outlines text only
// while it loads the library, so the text items of the symbol files are all
// a font ever sets in the game. The page's own cards are set in the font
// its stylesheet names, which keeps printable ASCII and a few marks besides
// for what they say (a fault's message among it).
function fontChars(name, file) {
  const chars = new Set();
  const walk = (v) => {
    if (Array.isArray(v)) v.forEach(walk);
    else if (v && typeof v === 'object') {
      if (typeof v.text === 'string' && (v.font ?? 'regular') === name) for (const c of v.text) chars.add(c);
      Object.values(v).forEach(walk);
    }
  };
  for (const f of manifest.files || []) walk(JSON.parse(fs.readFileSync(path.join(opt.assets, f), 'utf8')));
  const css = fs.readFileSync(path.join(opt.page, 'style.css'), 'utf8');
  if (css.includes(`fonts/${file}`)) {
    for (let c = 0x20; c < 0x7f; c++) chars.add(String.fromCharCode(c));
    for (const c of '…‘’“”–—•×') chars.add(c);
  }
  return [...chars].sort().join('');
}

// A font cut down to `chars` (its outlines, metrics and names as they are),
// once per distinct input under --cache. FreeType reads the same outlines
// from it, a few kB instead of a whole font's 65 kB on the wire.
function subsetFont(file, chars) {
  const key = createHash('sha256').update(fs.readFileSync(file)).update(chars).digest('hex').slice(0, 16);
  const cached = path.join(opt.cache, `${path.basename(file, path.extname(file))}-${key}.ttf`);
  if (fs.existsSync(cached)) return cached;
  const python = fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
  const tmp = cached + '.part';
  try {
    execFileSync(python, ['-m', 'fontTools.subset', file, `--text=${chars}`, `--output-file=${tmp}`,
      '--name-IDs=*', '--name-languages=*', '--layout-features=*', '--notdef-outline', '--no-hinting'], { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (e) {
    fail(`pack: cannot cut font ${file} down: ${e.stderr ? e.stderr.toString().trim() : e.message}` +
      ' (scripts/setup-web.sh installs python3-fonttools)');
  }
  fs.renameSync(tmp, cached);
  return cached;
}

// A sound as the runtime reads it (wavread runs the runtime's own reader):
// its rate and frames, to end the loop exactly where the music does, and a
// plain WAV of what was read, for the encoders, so the page plays the samples
// the window plays. A sound the loader would refuse stops the packing.
function readSound(name, file) {
  const key = createHash('sha256').update(fs.readFileSync(file)).digest('hex').slice(0, 16);
  const plain = path.join(opt.cache, `${path.basename(file, path.extname(file))}-${key}.read.wav`);
  let said;
  try {
    said = execFileSync(process.execPath, [opt.wavread, file, plain], { stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (e) {
    fail(`pack: sound ${name}: ${e.stderr ? e.stderr.toString().trim() : e.message}`);
  }
  const info = JSON.parse(said.toString());
  return { plain, rate: info.rate, frames: info.frames };
}

// Encodes once per distinct input: the result is kept under --cache.
function encoded(file, ext, tool, toolArgs) {
  const key = createHash('sha256').update(fs.readFileSync(file)).update(tool + toolArgs.join(' ')).digest('hex').slice(0, 16);
  const cached = path.join(opt.cache, `${path.basename(file, path.extname(file))}-${key}.${ext}`);
  if (!fs.existsSync(cached)) {
    const tmp = cached + '.part';
    try {
      execFileSync(tool, [...toolArgs, file, tmp], { stdio: ['ignore', 'ignore', 'pipe'] });
    } catch (e) {
      fail(`pack: ${tool} could not encode ${file}: ${e.stderr ? e.stderr.toString().trim() : e.message}` +
        ' (scripts/setup-web.sh installs opus-tools and lame)');
    }
    fs.renameSync(tmp, cached);
  }
  return cached;
}

const manifest = JSON.parse(fs.readFileSync(path.join(opt.assets, 'library.json'), 'utf8'));
const library = [];
for (const f of [...(manifest.files || []), ...Object.values(manifest.configs || {})]) library.push(copy(path.join(opt.assets, f), `${libDir}/${f}`));
for (const [name, file] of Object.entries(manifest.fonts || {}))
  library.push(copy(subsetFont(findFont(file), fontChars(name, file)), `${libDir}/fonts/${file}`));
// The library keeps naming its WAV files: the page decodes the compressed
// music and writes what it decoded under that name, so the runtime's loader
// checks real audio while the network carries a tenth of it.
const sounds = {};
for (const [name, file] of Object.entries(manifest.sounds || {})) {
  const info = readSound(name, path.join(opt.assets, file));
  const base = file.replace(/\.[^./]+$/, '');
  const opus = copy(encoded(info.plain, 'ogg', 'opusenc', ['--quiet', '--bitrate', '96', '--comp', '10']), `${libDir}/${base}.ogg`);
  const mp3 = copy(encoded(info.plain, 'mp3', 'lame', ['--quiet', '-V', '4']), `${libDir}/${base}.mp3`);
  sounds[name] = { path: file, opus, fallback: mp3, rate: info.rate, frames: info.frames };
}
library.unshift(copy(path.join(opt.assets, 'library.json'), `${libDir}/library.json`));

const js = copy(path.join(opt.wasm, 'makeover.js'), 'makeover.js');
const wasm = copy(path.join(opt.wasm, 'makeover.wasm'), 'makeover.wasm');
const page = [];
for (const f of fs.readdirSync(opt.page, { recursive: true })) {
  const from = path.join(opt.page, f);
  if (fs.statSync(from).isDirectory() || f === 'sw.js') continue;
  page.push(copy(from, f.split(path.sep).join('/')));
}
// The page's script is ES modules under js/, which the browser finds one
// import at a time; listed in the page they are all fetched at once.
const modules = page.filter((f) => f.startsWith('js/') && f.endsWith('.js')).sort();
const marker = "<!-- the page's modules, fetched at once (the packer lists them) -->";
const html = fs.readFileSync(path.join(out, 'index.html'), 'utf8');
if (!html.includes(marker)) fail(`pack: ${path.join(opt.page, 'index.html')} has no line ${marker}`);
// What the game starts on (load.js) is asked for with the page, not once
// the modules have run: the build's list, the compiled game, the manifest
// with the files it names and the first symbol file.
const symbolPaths = new Set((manifest.files || []).map((f) => `${libDir}/${f}`));
const startFiles = ['build.json', wasm, ...library.filter((f) => !symbolPaths.has(f)),
  ...(manifest.files || []).slice(0, 1).map((f) => `${libDir}/${f}`)];
fs.writeFileSync(path.join(out, 'index.html'),
  html.replace(marker, [...modules.map((f) => `<link rel="modulepreload" href="${f}">`),
    `<link rel="preload" href="${js}" as="script">`,
    ...startFiles.map((f) => `<link rel="preload" href="${f}" as="fetch" crossorigin>`)].join('\n')));
const stage = { width: manifest.stage?.width ?? 800, height: manifest.stage?.height ?? 600 };
const fps = manifest.stage?.fps ?? 30;

// CRC-32 (as zlib's) of each file: the page checks what it received with it
// before the game reads a byte, so a damaged transfer is named as one. A
// digest the page can compute anywhere, on plain http too, where the
// browser's own digests are not offered.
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

const sizes = {};
const crcs = {};
const hash = createHash('sha256');
const all = [...page, js, wasm, ...library, ...Object.values(sounds).flatMap((s) => [s.opus, s.fallback])].sort();
for (const f of all) {
  const bytes = fs.readFileSync(path.join(out, f));
  sizes[f] = bytes.length;
  crcs[f] = crc32(bytes);
  hash.update(f).update(bytes);
}
const version = hash.digest('hex').slice(0, 12);
// The symbol files in the manifest's order: the page starts the game on
// the first ones and hands it the rest as they arrive.
const symbols = (manifest.files || []).map((f) => `${libDir}/${f}`);
const build = { version, stage, fps, root: libDir, js, wasm, library, symbols, sounds, sizes, crcs };
fs.writeFileSync(path.join(out, 'build.json'), JSON.stringify(build, null, 1) + '\n');

// The worker keeps the page's own files itself; the game's files the page
// hands over once it has them (sw.js says why).
// The page is kept under the address it starts at, not also as index.html.
const shell = ['./', ...page.filter((f) => f !== 'index.html'), js].sort();
const sw = fs.readFileSync(path.join(opt.page, 'sw.js'), 'utf8')
  .replace('__VERSION__', version).replace('__SHELL__', JSON.stringify(shell));
fs.writeFileSync(path.join(out, 'sw.js'), sw);
console.log(`pack: ${out} (build ${version}, ${all.length + 2} files)`);
