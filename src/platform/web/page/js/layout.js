// The stage letterboxed in the window, crisp at the pixel ratio. A window
// wider than the stage shows, instead of side bars, the margins every
// screen's backdrop draws beyond the stage's sides, up to MARGIN stage
// pixels each (a 21:9 phone); the canvas spans them and the game paints
// them (the same measure as the window's Letterbox).
const canvas = document.getElementById('stage');
const STAGE_W = 800, STAGE_H = 600, MARGIN = 300;
let stageW = STAGE_W, stageH = STAGE_H;
let margin = 0;  // stage pixels shown beyond each side
let placed = '';
const moved = [];

// Calls fn whenever the stage changes its place or size on the screen: a
// finger on it then no longer points where it did.
export function onStageMoved(fn) { moved.push(fn); }

// Where the stage lies on the canvas, in stage pixels: the margin shown
// left of it, and its height.
export function stagePlace() { return { margin, height: stageH }; }

export function setStageSize(w, h) {
  stageW = w;
  stageH = h;
  layout();
}

export function layout() {
  const vw = window.innerWidth, vh = window.innerHeight;
  const scale = Math.min(vw / stageW, vh / stageH);
  margin = Math.min(MARGIN, Math.max(0, (vw / scale - stageW) / 2));
  const cssW = (stageW + 2 * margin) * scale, cssH = stageH * scale;
  canvas.style.width = cssW + 'px';
  canvas.style.height = cssH + 'px';
  const left = (vw - cssW) / 2, top = (vh - cssH) / 2;
  canvas.style.left = left + 'px';
  canvas.style.top = top + 'px';
  const place = [left, top, cssW, cssH].join(' ');
  if (placed && place !== placed) for (const fn of moved) fn();
  placed = place;
  const dpr = window.devicePixelRatio || 1;
  const w = Math.max(1, Math.round(cssW * dpr)), h = Math.max(1, Math.round(cssH * dpr));
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
  }
}

// A point of a pointer event in stage coordinates.
export function toStage(e) {
  const r = canvas.getBoundingClientRect();
  return [(e.clientX - r.left) * (stageW + 2 * margin) / r.width - margin, (e.clientY - r.top) * stageH / r.height];
}

let dprQuery = null;
function watchRatio() {
  if (dprQuery) dprQuery.removeEventListener('change', onRatio);
  dprQuery = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
  dprQuery.addEventListener('change', onRatio);
}
function onRatio() { layout(); watchRatio(); }

// Lays the stage out now and again whenever the window or its pixel ratio
// changes; no page gestures on the game: no pinch, no pull-to-refresh, no
// long-press menu.
export function watchLayout() {
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  watchRatio();
  layout();
  const stopIt = (e) => e.preventDefault();
  document.addEventListener('touchmove', stopIt, { passive: false });
  document.addEventListener('gesturestart', stopIt);
  document.addEventListener('contextmenu', stopIt);
  document.addEventListener('selectstart', stopIt);
  document.addEventListener('dblclick', stopIt);
}
