// Sound: Web Audio, started by the first tap where the browser wants one,
// and the decoding of the compressed sounds the page fetched.
const AC = window.AudioContext || window.webkitAudioContext;

export const audio = {
  ctx: null,
  sounds: new Map(),  // name -> { buffer, loopEnd }
  channels: new Map(),
  next: 0,
  hidden: false,
  init() {
    if (!AC) return;
    try { this.ctx = new AC(); } catch (e) { console.warn('no sound:', e); }
    document.addEventListener('visibilitychange', () => this.visibility(document.hidden));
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
  async decode(name, info, bytes) {
    if (!this.ctx) throw new Error('this browser has no Web Audio');
    const buffer = await new Promise((resolve, reject) =>
      this.ctx.decodeAudioData(bytes.buffer.slice(0), resolve, reject));
    // The encoder pads the last block; the loop ends where the music does.
    const exact = info.frames / info.rate;
    const loopEnd = exact > 0 && exact < buffer.duration ? exact : buffer.duration;
    this.sounds.set(name, { buffer, loopEnd });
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

// One second of silence in the shape of a decoded buffer.
export function silence(rate) {
  const samples = new Float32Array(rate);
  return { numberOfChannels: 1, sampleRate: rate, length: rate, getChannelData: () => samples };
}
