// What the page shows over the stage and outside the game's display tree:
// the look that answers a press where the finger landed, and the blend of a
// scene's last picture into the new one. It is a canvas of its own above the
// stage's, which takes no input, so the game's picture, its damage and the
// saved picture never see it, and a finger reaches the new screen at once.
// Where the system asks for reduced motion the blend is a quick plain fade
// and the look a small still dot.
const BLEND_MS = 200, REDUCED_BLEND_MS = 100;
const BURST_MS = 360, REDUCED_BURST_MS = 220;
const REACH = 50;  // stage pixels from the finger to the look's edge
const ROSE = '255,92,138', SUN = '255,210,63', VIOLET = '124,92,255', PLUM = '194,24,91';

const easeOut = (t) => 1 - Math.pow(1 - Math.min(Math.max(t, 0), 1), 3);
const smooth = (t) => { t = Math.min(Math.max(t, 0), 1); return t * t * (3 - 2 * t); };

// place() says where the stage lies on its canvas (layout.js stagePlace).
export function feel(stage, place) {
  const reduced = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : { matches: false };
  const layer = document.createElement('canvas');
  layer.id = 'feel';
  layer.setAttribute('aria-hidden', 'true');
  stage.insertAdjacentElement('afterend', layer);
  const ctx = layer.getContext('2d');
  const old = document.createElement('canvas');
  let blendStart = -1e9, blendMs = BLEND_MS, oldReady = false;
  const looks = [];
  let running = false, drawn = false;

  // The layer lies exactly over the stage's canvas, pixel for pixel.
  function follow() {
    for (const k of ['left', 'top', 'width', 'height']) if (layer.style[k] !== stage.style[k]) layer.style[k] = stage.style[k];
    if (layer.width !== stage.width || layer.height !== stage.height) {
      layer.width = stage.width;
      layer.height = stage.height;
    }
  }

  function drawLook(l, t) {
    const s = l.scale, fade = 1 - t;
    if (reduced.matches) {
      ctx.fillStyle = `rgba(${l.kind === 1 ? VIOLET : ROSE},${0.4 * fade})`;
      ctx.beginPath();
      ctx.arc(l.x, l.y, 14 * s, 0, 2 * Math.PI);
      ctx.fill();
      return;
    }
    const e = easeOut(t), drop = l.kind === 1;
    const radius = (drop ? 18 + 22 * e : 10 + 30 * e) * s, width = (drop ? 5 : 4) * s * fade + 0.5;
    ctx.beginPath();
    ctx.arc(l.x, l.y, radius, 0, 2 * Math.PI);
    ctx.strokeStyle = `rgba(${drop ? VIOLET : PLUM},${0.35 * fade})`;
    ctx.lineWidth = width + 3 * s;
    ctx.stroke();
    ctx.strokeStyle = `rgba(255,255,255,${0.95 * fade})`;
    ctx.lineWidth = width;
    ctx.stroke();
    if (drop) return;
    for (let k = 0; k < 8; k++) {
      const a = k * Math.PI / 4 + Math.PI / 8, d = (8 + 36 * e) * s;
      ctx.fillStyle = `rgba(${k % 2 ? ROSE : SUN},${fade})`;
      ctx.beginPath();
      ctx.arc(l.x + d * Math.cos(a), l.y + d * Math.sin(a), 3.5 * s * fade + 0.5, 0, 2 * Math.PI);
      ctx.fill();
    }
  }

  // Only decoration: a canvas that fails (the game then shows its fault)
  // ends the looks quietly.
  function frame() {
    try {
      draw();
    } catch (e) {
      running = false;
      looks.length = 0;
      oldReady = false;
    }
  }
  function draw() {
    const now = performance.now();
    follow();
    if (drawn) ctx.clearRect(0, 0, layer.width, layer.height);
    drawn = false;
    const bt = (now - blendStart) / blendMs;
    if (oldReady && bt < 1 && old.width === layer.width && old.height === layer.height) {
      ctx.save();
      if (!reduced.matches) {
        // The old scene eases back a little as it goes.
        const grow = 1 + 0.04 * smooth(bt);
        ctx.translate(layer.width / 2, layer.height / 2);
        ctx.scale(grow, grow);
        ctx.translate(-layer.width / 2, -layer.height / 2);
      }
      ctx.globalAlpha = 1 - smooth(bt);
      ctx.drawImage(old, 0, 0);
      ctx.restore();
      drawn = true;
    } else {
      oldReady = false;
    }
    const burstMs = reduced.matches ? REDUCED_BURST_MS : BURST_MS;
    for (let i = looks.length - 1; i >= 0; i--) if (now - looks[i].start >= burstMs) looks.splice(i, 1);
    for (const l of looks) {
      drawLook(l, (now - l.start) / burstMs);
      drawn = true;
    }
    running = drawn;
    if (running) requestAnimationFrame(frame);
    else ctx.clearRect(0, 0, layer.width, layer.height);
  }
  function run() {
    if (running) return;
    running = true;
    requestAnimationFrame(frame);
  }

  return {
    // In a pause: the canvas the old scene is copied into gets the stage's
    // size and its memory ahead of the change, which otherwise waits for
    // the browser to find that memory (at the first change, tens of
    // milliseconds on a slow phone).
    prepare() {
      if (old.width === stage.width && old.height === stage.height) return;
      old.width = stage.width;
      old.height = stage.height;
      const o = old.getContext('2d');
      o.fillRect(0, 0, 1, 1);
      o.getImageData(0, 0, 1, 1);
      oldReady = false;
    },
    // Called by the game while the change happens, before it is painted:
    // the stage's canvas still shows the scene that goes.
    sceneChanged() {
      const now = performance.now();
      if (now === blendStart) return;
      if (old.width !== stage.width || old.height !== stage.height) {
        old.width = stage.width;
        old.height = stage.height;
      }
      const o = old.getContext('2d');
      o.globalAlpha = 1;
      o.drawImage(stage, 0, 0);
      // A browser that keeps the copy as a command holds on to the stage's
      // pixels for it, and must then copy all of them before the new scene's
      // first paint can change any; reading a pixel back makes the copy
      // now, which costs a fraction of that.
      o.getImageData(0, 0, 1, 1);
      blendStart = now;
      blendMs = reduced.matches ? REDUCED_BLEND_MS : BLEND_MS;
      oldReady = true;
      run();
    },
    answered(x, y, kind) {
      const { margin, height } = place();
      const scale = stage.height / height;
      looks.push({ x: (x + margin) * scale, y: y * scale, scale, kind, start: performance.now() });
      run();
    },
  };
}
