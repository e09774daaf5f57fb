// The page around the WebAssembly game: loading, the stage canvas, pointer
// input, sound, saving, links, and the offline cache. The compiled side
// reaches everything here through Module.web (see Js.h).
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  // ?clock=manual: the page runs no clock of its own and records the pointer
  // input it forwards (for the tests, which move time as the harness does).
  const manualClock = new URLSearchParams(location.search).get('clock') === 'manual';
  window.makeover = { sent: [], handedOver: [], failed: [] };
  const canvas = $('stage');
  const loading = $('loading');
  let failed = false;

  function fault(headline, detail) {
    if (failed) return;
    failed = true;
    loading.hidden = true;
    canvas.style.visibility = 'hidden';
    const box = $('fault');
    box.querySelector('.headline').textContent = headline;
    box.querySelector('.detail').textContent = detail;
    box.hidden = false;
    document.documentElement.dataset.state = 'fault';
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fault('This browser cannot run the game.',
      'The game needs WebAssembly, which this browser does not have or has switched off. ' +
      'A current Chrome, Firefox, Safari or Edge runs it.');
    return;
  }

  class LoadError extends Error {
    constructor(file, what) {
      super(file + ': ' + what);
      this.file = file;
      this.what = what;
    }
  }

  // ---- Offline: the service worker keeps every file of this build.
  if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.hostname === 'localhost' ||
      location.hostname === '127.0.0.1')) {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('offline cache unavailable:', e));
  }

  // ---- Layout: the stage letterboxed in the window, crisp at the pixel ratio.
  const STAGE_W = 800, STAGE_H = 600;
  let stageW = STAGE_W, stageH = STAGE_H;
  function layout() {
    const vw = window.innerWidth, vh = window.innerHeight;
    const scale = Math.min(vw / stageW, vh / stageH);
    const cssW = stageW * scale, cssH = stageH * scale;
    canvas.style.width = cssW + 'px';
    canvas.style.height = cssH + 'px';
    canvas.style.left = (vw - cssW) / 2 + 'px';
    canvas.style.top = (vh - cssH) / 2 + 'px';
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(cssW * dpr)), h = Math.max(1, Math.round(cssH * dpr));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
  }
  let dprQuery = null;
  function watchRatio() {
    if (dprQuery) dprQuery.removeEventListener('change', onRatio);
    dprQuery = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    dprQuery.addEventListener('change', onRatio);
  }
  function onRatio() { layout(); watchRatio(); }
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  watchRatio();
  layout();

  // No page gestures on the game: no pinch, no pull-to-refresh, no long-press menu.
  const stopIt = (e) => e.preventDefault();
  document.addEventListener('touchmove', stopIt, { passive: false });
  document.addEventListener('gesturestart', stopIt);
  document.addEventListener('contextmenu', stopIt);
  document.addEventListener('selectstart', stopIt);
  document.addEventListener('dblclick', stopIt);

  // ---- Drawing helpers the painter calls.
  const paths = new Map();
  const web = {
    ctx: [canvas.getContext('2d', { alpha: false }), null, null, null, null],
    paths,
    // Fill and stroke styles (colour strings, gradient objects) of library
    // art, under a key made from the art's never-reused id: making them
    // again every frame costs more than the drawing.
    styles: new Map(),
    keepStyle(key, style) {
      const s = web.styles;
      if (s.size >= 65536) {
        // The oldest quarter goes; art still on the screen is kept again at once.
        let n = s.size / 4;
        for (const k of s.keys()) { if (n-- <= 0) break; s.delete(k); }
      }
      s.set(key, style);
    },
    png: null,
    rgba(r, g, b, a) {
      return 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')';
    },
    addStops(gradient, s) {
      for (let i = 0; i + 4 < s.length; i += 5) gradient.addColorStop(s[i], web.rgba(s[i + 1], s[i + 2], s[i + 3], s[i + 4]));
    },
    makePath(id, d) {
      const p = new Path2D();
      for (let i = 0; i < d.length;) {
        switch (d[i]) {
          case 0: p.moveTo(d[i + 1], d[i + 2]); i += 3; break;
          case 1: p.lineTo(d[i + 1], d[i + 2]); i += 3; break;
          case 2: p.bezierCurveTo(d[i + 1], d[i + 2], d[i + 3], d[i + 4], d[i + 5], d[i + 6]); i += 7; break;
          default: p.closePath(); i += 1; break;
        }
      }
      paths.set(id, p);
    },
    offscreen(w, h) {
      if (!web.ctx[1]) {
        const c = document.createElement('canvas');
        web.ctx[1] = c.getContext('2d', { willReadFrequently: true });
      }
      const c = web.ctx[1].canvas;
      c.width = w;
      c.height = h;
      return c.width === w && c.height === h ? 1 : 0;
    },
    still(i, w, h) {
      if (!web.ctx[i]) web.ctx[i] = document.createElement('canvas').getContext('2d');
      const c = web.ctx[i].canvas;
      c.width = w;
      c.height = h;
      return c.width === w && c.height === h ? 1 : 0;
    },
    // Pictures of costly art, each its own canvas under the game's id.
    layers: new Map(),
    layerBegin(id, w, h, alpha) {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const x = c.getContext('2d');
      if (!x || c.width !== w || c.height !== h) return 0;
      x.globalAlpha = alpha;
      web.ctx[4] = x;
      web.layers.set(id, c);
      return 1;
    },
    layerDraw(i, id, x, y) {
      const c = web.layers.get(id);
      if (c) web.ctx[i].drawImage(c, x, y);
    },
    layerFree(id) {
      const c = web.layers.get(id);
      if (!c) return;
      web.layers.delete(id);
      if (web.ctx[4] && web.ctx[4].canvas === c) web.ctx[4] = null;
      web.released.push(c);
      web.releaseWhenIdle();
    },
    // A canvas of no size gives its pixels back now, not at collection, but
    // that costs the browser tens of microseconds a canvas, and pictures
    // idle alike go together: so they go a few a frame, and the rest while
    // the page has nothing else to do.
    released: [],
    idleQueued: false,
    release(n) {
      const r = web.released;
      while (n-- > 0 && r.length) {
        const c = r.pop();
        c.width = c.height = 0;
      }
    },
    releaseWhenIdle() {
      if (web.idleQueued || !web.released.length) return;
      web.idleQueued = true;
      const later = window.requestIdleCallback || ((f) => setTimeout(() => f(null), 0));
      later((deadline) => {
        web.idleQueued = false;
        if (deadline) {
          while (web.released.length && deadline.timeRemaining() > 1) web.release(1);
        } else {
          web.release(16);
        }
        web.releaseWhenIdle();
      });
    },
    encodePng(pixels, w, h) {
      try {
        const c = document.createElement('canvas');
        c.width = w;
        c.height = h;
        const x = c.getContext('2d');
        x.putImageData(new ImageData(new Uint8ClampedArray(pixels), w, h), 0, 0);
        const url = c.toDataURL('image/png');
        const bin = atob(url.slice(url.indexOf(',') + 1));
        const out = new Uint8Array(bin.length);
        for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
        web.png = out;
        return out.length;
      } catch (e) {
        console.error('PNG:', e);
        return 0;
      }
    },
    log(line) { console.log(line); },
    stopped(message) { fault('The game stopped.', message); },
    cursor(kind) { canvas.style.cursor = kind === 1 ? 'pointer' : kind === 2 ? 'none' : 'default'; },
    openUrl(url) {
      let u;
      try { u = new URL(url); } catch (e) { console.warn('links: not an address:', url); return; }
      if (u.protocol !== 'http:' && u.protocol !== 'https:') { console.warn('links: refused', url); return; }
      window.open(u.href, '_blank', 'noopener,noreferrer');
    },
    save: (bytes, name, token) => saveFile(bytes, name, token),
    audio: null,
  };

  // ---- Sound: Web Audio, started by the first tap where the browser wants one.
  const AC = window.AudioContext || window.webkitAudioContext;
  const audio = {
    ctx: null,
    sounds: new Map(),  // name -> { buffer, loopEnd }
    channels: new Map(),
    next: 0,
    hidden: false,
    init() {
      if (!AC) return;
      try { this.ctx = new AC(); } catch (e) { console.warn('no sound:', e); }
    },
    // The game may start sound before the browser allows it: the playback is
    // scheduled on the stopped clock and sounds from the first tap on.
    unlock() {
      if (this.ctx && this.ctx.state !== 'running' && !this.hidden) this.ctx.resume().catch(() => {});
    },
    start(name, positionMs, loops) {
      const id = ++this.next;
      const s = this.sounds.get(name);
      if (!this.ctx || !s) return id;
      const src = this.ctx.createBufferSource();
      src.buffer = s.buffer;
      const length = s.loopEnd;
      const offset = Math.max(0, positionMs / 1000) % length;
      if (loops > 1) {
        src.loop = true;
        src.loopStart = 0;
        src.loopEnd = length;
      }
      src.connect(this.ctx.destination);
      src.start(0, offset);
      if (loops > 1) src.stop(this.ctx.currentTime + loops * length - offset);
      else if (length < s.buffer.duration) src.stop(this.ctx.currentTime + length - offset);
      src.onended = () => this.channels.delete(id);
      this.channels.set(id, src);
      return id;
    },
    stop(id) {
      const src = this.channels.get(id);
      if (!src) return;
      this.channels.delete(id);
      try { src.stop(); } catch (e) { /* already ended */ }
    },
    // Hidden page: the clock stops, so the music resumes where it was.
    visibility(hidden) {
      this.hidden = hidden;
      if (!this.ctx) return;
      if (hidden) this.ctx.suspend().catch(() => {});
      else this.ctx.resume().catch(() => {});
    },
  };
  web.audio = audio;
  audio.init();
  document.addEventListener('visibilitychange', () => audio.visibility(document.hidden));
  if (manualClock) window.makeover.audio = audio;

  // ---- Saving: share sheet, else save picker, else a download.
  let game = null;
  // Every call into the game goes through here: whatever goes wrong inside
  // stops the game with a message on the page, never a dead stage.
  function call(fn) {
    if (!game || failed) return undefined;
    try {
      return fn(game);
    } catch (e) {
      fault('The game stopped.', String(e && e.stack ? e.stack : e));
      return undefined;
    }
  }
  // One frame of the game: true when the stage was painted.
  function gameFrame(t) {
    const painted = call((g) => g._web_frame(t, canvas.width, canvas.height));
    web.release(4);
    return painted;
  }
  function handedOver(token) {
    if (manualClock) window.makeover.handedOver.push(token);
    Promise.resolve().then(() => call((g) => g._web_saved(token)));
  }
  // The file could not be stored: the game tells the player.
  function saveFailed(token, e) {
    const why = String(e && e.message ? e.message : e);
    console.error('the picture could not be saved:', e);
    if (manualClock) window.makeover.failed.push([token, why]);
    Promise.resolve().then(() => call((g) => g.ccall('web_save_failed', null, ['number', 'string'], [token, why])));
  }
  function download(file, token) {
    const a = document.createElement('a');
    const url = URL.createObjectURL(file);
    a.href = url;
    a.download = file.name;
    a.style.display = 'none';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    handedOver(token);
  }
  async function saveFile(bytes, name, token) {
    try {
      await offerFile(bytes, name, token);
    } catch (e) {
      saveFailed(token, e);
    }
  }
  async function offerFile(bytes, name, token) {
    const file = new File([bytes], name, { type: 'image/png' });
    if (navigator.canShare && navigator.share) {
      let shareable = false;
      try { shareable = navigator.canShare({ files: [file] }); } catch (e) { shareable = false; }
      if (shareable) {
        try {
          await navigator.share({ files: [file] });
          handedOver(token);
          return;
        } catch (e) {
          if (e && e.name === 'AbortError') return;  // the player closed the sheet
          console.warn('share failed, trying the next way:', e);
        }
      }
    }
    if (window.showSaveFilePicker) {
      let handle;
      try {
        handle = await window.showSaveFilePicker({
          suggestedName: name,
          types: [{ description: 'PNG picture', accept: { 'image/png': ['.png'] } }],
        });
      } catch (e) {
        if (e && e.name === 'AbortError') return;
        console.warn('save picker failed, downloading instead:', e);
        download(file, token);
        return;
      }
      const w = await handle.createWritable();
      await w.write(file);
      await w.close();
      handedOver(token);
      return;
    }
    download(file, token);
  }

  // ---- Pointer Events: one primary pointer drives the game's one pointer.
  const MOVE = 0, PRESS = 1, RELEASE = 2;
  let active = null;  // the pointer id that is down
  let last = [0, 0];
  function toStage(e) {
    const r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * stageW / r.width, (e.clientY - r.top) * stageH / r.height];
  }
  function send(kind, p) {
    if (!game) return;
    last = p;
    if (manualClock) window.makeover.sent.push([kind, Math.round(p[0]), Math.round(p[1])]);
    call((g) => g._web_pointer(kind, p[0], p[1]));
  }
  function endPress() {
    if (active === null) return;
    active = null;
    send(RELEASE, last);
  }
  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    audio.unlock();
    if (!e.isPrimary || active !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
    active = e.pointerId;
    try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* the pointer is already gone */ }
    const p = toStage(e);
    send(MOVE, p);
    send(PRESS, p);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (active !== null ? e.pointerId !== active : (!e.isPrimary || e.pointerType === 'touch')) return;
    const list = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
    if (list.length > 1) for (const c of list) send(MOVE, toStage(c));
    else send(MOVE, toStage(e));
  });
  canvas.addEventListener('pointerup', (e) => {
    if (e.pointerId !== active) return;
    e.preventDefault();
    active = null;
    const p = toStage(e);
    send(MOVE, p);
    send(RELEASE, p);
  });
  canvas.addEventListener('pointercancel', (e) => { if (e.pointerId === active) endPress(); });
  canvas.addEventListener('lostpointercapture', (e) => { if (e.pointerId === active) endPress(); });
  window.addEventListener('blur', endPress);
  document.addEventListener('visibilitychange', () => { if (document.hidden) endPress(); });
  window.addEventListener('pagehide', endPress);

  // ---- Loading.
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

  function opusPlays() {
    try {
      const a = document.createElement('audio');
      return !!a.canPlayType && a.canPlayType('audio/ogg; codecs="opus"') !== '';
    } catch (e) { return false; }
  }

  async function decode(name, info, bytes) {
    if (!audio.ctx) throw new Error('this browser has no Web Audio');
    const buffer = await new Promise((resolve, reject) =>
      audio.ctx.decodeAudioData(bytes.buffer.slice(0), resolve, reject));
    // The encoder pads the last block; the loop ends where the music does.
    const exact = info.frames / info.rate;
    const loopEnd = exact > 0 && exact < buffer.duration ? exact : buffer.duration;
    audio.sounds.set(name, { buffer, loopEnd });
    return buffer;
  }

  // 16-bit PCM WAV of a decoded sound, up to `seconds`: what the library's
  // loader reads in place of the file the network did not carry.
  function wavBytes(buffer, seconds) {
    const channels = Math.min(2, buffer.numberOfChannels), rate = buffer.sampleRate;
    const frames = Math.min(buffer.length, Math.round(seconds * rate));
    const out = new DataView(new ArrayBuffer(44 + frames * channels * 2));
    const text = (at, s) => { for (let i = 0; i < s.length; i++) out.setUint8(at + i, s.charCodeAt(i)); };
    text(0, 'RIFF'); out.setUint32(4, 36 + frames * channels * 2, true); text(8, 'WAVE');
    text(12, 'fmt '); out.setUint32(16, 16, true); out.setUint16(20, 1, true); out.setUint16(22, channels, true);
    out.setUint32(24, rate, true); out.setUint32(28, rate * channels * 2, true); out.setUint16(32, channels * 2, true);
    out.setUint16(34, 16, true); text(36, 'data'); out.setUint32(40, frames * channels * 2, true);
    // Samples are little-endian in a WAV and in every browser's memory.
    const pcm = new Int16Array(out.buffer, 44, frames * channels);
    for (let c = 0; c < channels; c++) {
      const data = buffer.getChannelData(c);
      for (let i = 0, at = c; i < frames; i++, at += channels) {
        const v = data[i];
        pcm[at] = v >= 1 ? 32767 : v <= -1 ? -32768 : v < 0 ? v * 32768 : v * 32767;
      }
    }
    return new Uint8Array(out.buffer);
  }

  async function main() {
    const build = await fetchBytes('build.json', () => {}).then((b) => JSON.parse(new TextDecoder().decode(b)))
      .catch((e) => { throw e instanceof LoadError ? e : new LoadError('build.json', String(e)); });
    stageW = build.stage.width;
    stageH = build.stage.height;
    layout();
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
      decode(s.name, s.info, bytes).catch((e) => {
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
      onAbort: (what) => { if (game) fault('The game stopped.', String(what)); },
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
      writeFile(Module, root + '/' + s.info.path, wavBytes(s.buffer || new AudioBufferLike(s.info.rate), s.info.frames / s.info.rate));
    let err;
    try {
      err = Module.ccall('web_start', 'number', ['string', 'string'], [root, location.hostname]);
    } catch (e) {
      fault('The game cannot start.', String(e && e.stack ? e.stack : e));
      return;
    }
    if (failed) return;
    if (err) {
      fault('The game library cannot be loaded.', Module.UTF8ToString(err));
      return;
    }
    game = Module;
    loading.hidden = true;
    document.documentElement.dataset.state = 'playing';
    if (manualClock) {
      window.makeover.save = (bytes, name, token) => saveFile(bytes, name, token);
      // Input straight to the game, past the browser's event pipeline (the benchmark).
      window.makeover.pointer = (kind, x, y) => call((g) => g._web_pointer(kind, x, y));
      window.makeover.invalidate = () => call((g) => g._web_invalidate());
    }
    window.makeover.query = (p) => JSON.parse(call((g) => g.UTF8ToString(g.ccall('web_query', 'number', ['string'], [p]))) ||
      '{"present":0}');
    if (manualClock) {
      // The tests' clock: time moves only when they say, as in the harness.
      let clock = 0;
      const tickMs = 1000 / build.fps;
      gameFrame(0);
      window.makeover.advance = (ms) => {
        const end = clock + ms;
        while (clock < end && !failed) {
          const next = (Math.floor(clock / tickMs + 1e-9) + 1) * tickMs;
          clock = Math.min(end, next);
          gameFrame(clock);
        }
        return clock;
      };
      window.makeover.now = () => clock;
      return;
    }
    // The moment the game's first picture is on the page, for whoever
    // measures the start (performance.getEntriesByName).
    let shown = false;
    const frame = (t) => {
      if (gameFrame(t) && !shown) {
        shown = true;
        performance.mark('makeover-first-frame');
      }
      if (!failed) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }

  // One second of silence in the shape of a decoded buffer.
  function AudioBufferLike(rate) {
    const silence = new Float32Array(rate);
    return { numberOfChannels: 1, sampleRate: rate, length: rate, getChannelData: () => silence };
  }

  function writeFile(Module, path, bytes) {
    const dir = path.slice(0, path.lastIndexOf('/'));
    if (dir) Module.FS.mkdirTree(dir);
    Module.FS.writeFile(path, bytes);
  }

  main().catch((e) => {
    if (e instanceof LoadError) fault('A file of the game failed to load.', e.file + ': ' + e.what);
    else fault('The game cannot start.', String(e && e.message ? e.message : e));
  });
})();
