// The drawing helpers the compiled painter calls through Module.web: the
// stage's and the offscreen canvases, paths, styles, the pictures of costly
// art, and the PNG encoder.
export function painting(canvas) {
  const paths = new Map();
  const web = {
    ctx: [canvas.getContext('2d', { alpha: false }), null, null, null, null, null, null],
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
    // A browser may keep what is drawn on a canvas as a list of commands
    // and turn it into pixels only when the canvas is first copied; reading
    // a pixel back has it do that now, in the pause, not in the frame that
    // first copies the picture.
    layerSettle(id) {
      const c = web.layers.get(id);
      if (c && web.ctx[4] && web.ctx[4].canvas === c) web.ctx[4].getImageData(0, 0, 1, 1);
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
    // The art under a brush's trail, as it shows (5) and as the trail
    // uncovers it (6), and the trail's soft mask, all over the trail's box.
    trailMask: null,
    trailBegin(w, h, m, runs, passes) {
      const size = (x) => {
        const c = x ? x.canvas : document.createElement('canvas');
        c.width = w;
        c.height = h;
        return c.width === w && c.height === h ? c.getContext('2d') : null;
      };
      const now = size(web.ctx[5]), finished = size(web.ctx[6]), mask = size(web.trailMask);
      web.ctx[5] = now;
      web.ctx[6] = finished;
      web.trailMask = mask;
      if (!now || !finished || !mask) return 0;
      mask.setTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
      mask.lineCap = 'round';
      mask.lineJoin = 'round';
      for (let p = 0; p + 1 < passes.length; p += 2) {
        mask.strokeStyle = 'rgba(0,0,0,' + passes[p + 1] + ')';
        // One stroke of each run of pieces as wide, so they join as one.
        for (let i = 0; i + 1 < runs.length;) {
          const radius = runs[i], n = runs[i + 1];
          i += 2;
          mask.beginPath();
          for (let k = 0; k < n; k++, i += 4) {
            mask.moveTo(runs[i], runs[i + 1]);
            mask.lineTo(runs[i + 2], runs[i + 3]);
          }
          mask.lineWidth = 2 * radius * passes[p];
          mask.stroke();
        }
      }
      return 1;
    },
    trailEnd(i, x, y) {
      const now = web.ctx[5], finished = web.ctx[6], mask = web.trailMask;
      if (!now || !finished || !mask) return;
      // now x (1 - mask) + finished x mask: the uncovered art replaces the
      // art as it shows by the mask's share.
      for (const [c, op] of [[now, 'destination-out'], [finished, 'destination-in']]) {
        c.setTransform(1, 0, 0, 1, 0, 0);
        c.globalAlpha = 1;
        c.globalCompositeOperation = op;
        c.drawImage(mask.canvas, 0, 0);
      }
      now.globalCompositeOperation = 'lighter';
      now.drawImage(finished.canvas, 0, 0);
      now.globalCompositeOperation = 'source-over';
      finished.globalCompositeOperation = 'source-over';
      const ctx = web.ctx[i];
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.drawImage(now.canvas, x, y);
      ctx.restore();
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
  };
  return web;
}
