// Sound: Web Audio, started by the first user activation where the browser
// wants one, and the decoding of the compressed sounds the page fetched.
const AC = window.AudioContext || window.webkitAudioContext;

// The user activations every engine counts, whatever the pointer: Chromium
// does not count a touch's pointerdown, so unlocking there alone left the
// first tap silent.
const ACTIVATIONS = ['pointerdown', 'pointerup', 'touchend', 'click', 'keydown'];

export const audio = {
  ctx: null,
  sounds: new Map(),  // name -> { buffer, loopEnd }
  channels: new Map(),  // id -> the source node that sounds
  // Asked for while the browser still held sound back, by id:
  // { name, positionMs, loops, at } with `at` on the game's clock.
  waiting: new Map(),
  unlocked: false,
  next: 0,
  hidden: false,
  // The game's time in ms (the tests' manual clock replaces it).
  clock: () => performance.now(),
  init() {
    if (!AC) return;
    try { this.ctx = new AC(); } catch (e) { console.warn('no sound:', e); return; }
    document.addEventListener('visibilitychange', () => this.visibility(document.hidden));
    this.ctx.addEventListener('statechange', () => this.checkUnlocked());
    // Kept after the first: WebKit stops the clock when a call or another
    // app takes the sound ("interrupted"), and only a gesture restarts it.
    for (const type of ACTIVATIONS) window.addEventListener(type, () => this.unlock(), { capture: true, passive: true });
    this.checkUnlocked();
  },
  // Called from within a user activation: the browser lets the clock run.
  unlock() {
    if (!this.ctx || this.hidden || this.ctx.state === 'running') return;
    this.ctx.resume().then(() => this.checkUnlocked(), () => {});
    // Older WebKit starts its output only for a sound begun inside the gesture.
    try {
      const src = this.ctx.createBufferSource();
      src.buffer = this.ctx.createBuffer(1, 1, this.ctx.sampleRate);
      src.connect(this.ctx.destination);
      src.start(0);
    } catch (e) { /* no output to wake */ }
  },
  // The first time the clock runs, what the game started meanwhile comes in:
  // the music where it would be by now had it played from when the game
  // asked for it, in time with the game; effects are over by then, and a
  // click sounding a second late is worse than none, so they are dropped.
  checkUnlocked() {
    if (this.unlocked || !this.ctx || this.ctx.state !== 'running') return;
    this.unlocked = true;
    const now = this.clock();
    const waiting = [...this.waiting];
    this.waiting.clear();
    for (const [id, w] of waiting) {
      if (w.loops <= 1) continue;
      if (this.sounds.has(w.name)) this.play(id, w.name, w.positionMs + Math.max(0, now - w.at), w.loops);
      else this.waiting.set(id, w);
    }
  },
  // A sound decoded after the game started: music asked for meanwhile comes
  // in where it would be by now; effects were dropped, as at the unlock.
  arrived(name) {
    if (!this.unlocked) return;
    const now = this.clock();
    for (const [id, w] of [...this.waiting]) {
      if (w.name !== name) continue;
      this.waiting.delete(id);
      this.play(id, w.name, w.positionMs + Math.max(0, now - w.at), w.loops);
    }
  },
  start(name, positionMs, loops) {
    const id = ++this.next;
    if (!this.ctx) return id;
    const here = this.sounds.has(name);
    // An effect of a sound still on its way is dropped at once; music waits.
    if (!here && this.unlocked && loops <= 1) return id;
    if (!this.unlocked || !here) this.waiting.set(id, { name, positionMs, loops, at: this.clock() });
    else this.play(id, name, positionMs, loops);
    return id;
  },
  // Plays `loops` passes (one when 0 or 1) from positionMs into them; the
  // passes already over at that position are not played.
  play(id, name, positionMs, loops) {
    const s = this.sounds.get(name);
    const length = s.loopEnd;
    const passes = Math.max(1, loops);
    const at = Math.max(0, positionMs / 1000);
    if (!(at < passes * length)) return;
    const offset = at % length;
    const src = this.ctx.createBufferSource();
    src.buffer = s.buffer;
    if (passes > 1) {
      src.loop = true;
      src.loopStart = 0;
      src.loopEnd = length;
    }
    src.connect(this.ctx.destination);
    src.start(0, offset);
    if (passes > 1) src.stop(this.ctx.currentTime + passes * length - at);
    else if (length < s.buffer.duration) src.stop(this.ctx.currentTime + length - offset);
    src.startOffset = offset;
    src.onended = () => { if (this.channels.get(id) === src) this.channels.delete(id); };
    this.channels.set(id, src);
  },
  stop(id) {
    this.waiting.delete(id);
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
    else if (this.unlocked) this.ctx.resume().catch(() => {});
  },
  async decode(name, info, bytes) {
    if (!this.ctx) throw new Error('this browser has no Web Audio');
    const buffer = await new Promise((resolve, reject) =>
      this.ctx.decodeAudioData(bytes.buffer.slice(0), resolve, reject));
    // The encoder pads the last block; the loop ends where the music does.
    const exact = info.frames / info.rate;
    const loopEnd = exact > 0 && exact < buffer.duration ? exact : buffer.duration;
    this.sounds.set(name, { buffer, loopEnd });
    this.arrived(name);
    return buffer;
  },
};

export function opusPlays() {
  try {
    const a = document.createElement('audio');
    return !!a.canPlayType && a.canPlayType('audio/ogg; codecs="opus"') !== '';
  } catch (e) { return false; }
}

// 16-bit PCM WAV of a decoded sound, up to `seconds`: what the library's
// loader reads in place of the file the network did not carry.
export function wavBytes(buffer, seconds) {
  const channels = Math.min(2, buffer.numberOfChannels), rate = buffer.sampleRate;
  const frames = Math.min(buffer.length, Math.round(seconds * rate));
  const out = new DataView(new ArrayBuffer(44 + frames * channels * 2));
  const text = (at, s) => { for (let i = 0; i < s.length; i++) out.setUint8(at + i, s.charCodeAt(i)); };
  text(0, 'RIFF'); out.setUint32(4, 36 + frames * channels * 2, true); text(8, 'WAVE');
  text(12, 'fmt '); out.setUint32(16, 16, true); out.setUint16(20, 1, true); out.setUint16(22, channels, true);
  out.setUint32(24, rate, true); out.setUint32(28, rate * channels * 2, true); out.setUint16(32, channels * 2, true);
  out.setUint16(34, 16, true); text(36, 'data'); out.setUint32(40, frames * channels * 2, true);
  // Samples are little-endian in a WAV and in every browser's memory; a
  // new buffer is silence already.
  const pcm = new Int16Array(out.buffer, 44, frames * channels);
  for (let c = 0; c < channels && !buffer.silent; c++) {
    const data = buffer.getChannelData(c);
    for (let i = 0, at = c; i < frames; i++, at += channels) {
      const v = data[i];
      pcm[at] = v >= 1 ? 32767 : v <= -1 ? -32768 : v < 0 ? v * 32768 : v * 32767;
    }
  }
  return new Uint8Array(out.buffer);
}

// Silence in the shape of a decoded buffer: `frames` long, a second unless said.
export function silence(rate, frames = rate) {
  let samples;
  const data = () => samples || (samples = new Float32Array(frames));
  return { numberOfChannels: 1, sampleRate: rate, length: frames, silent: true, getChannelData: data };
}
