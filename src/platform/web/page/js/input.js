// Pointer Events: one primary pointer drives the game's one pointer.
import { call, hooks, manualClock, started } from './game.js';
import { onStageMoved, toStage } from './layout.js';

const MOVE = 0, PRESS = 1, RELEASE = 2;
let active = null;  // the pointer id that is down
let last = [0, 0];

function send(kind, p) {
  if (!started()) return;
  last = p;
  if (manualClock) hooks.sent.push([kind, Math.round(p[0]), Math.round(p[1])]);
  call((g) => g._web_pointer(kind, p[0], p[1]));
}

function endPress() {
  if (active === null) return;
  active = null;
  send(RELEASE, last);
}

export function watchInput(canvas) {
  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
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
  // A phone turned mid-stroke: the stroke ends where the finger last was,
  // as a release there would, instead of jumping across the stage.
  onStageMoved(endPress);
  window.addEventListener('orientationchange', endPress);
  if (screen.orientation) screen.orientation.addEventListener('change', endPress);
}
