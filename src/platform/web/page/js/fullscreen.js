// The whole screen on a phone: the browser's bars take too much of a small
// screen, so the first tap asks for fullscreen and, where the browser lets
// a page, for landscape. Either may be refused, and the game plays on as it
// was. A mouse never asks: on a computer the window is the player's.
const root = document.documentElement;

function inFullscreen() {
  return !!(document.fullscreenElement || document.webkitFullscreenElement) ||
    window.matchMedia('(display-mode: fullscreen)').matches;
}

function lockLandscape() {
  try {
    const o = screen.orientation;
    if (o && typeof o.lock === 'function') o.lock('landscape').catch(() => {});
  } catch (e) { /* refused */ }
}

function ask() {
  if (inFullscreen()) { lockLandscape(); return; }
  const request = root.requestFullscreen || root.webkitRequestFullscreen;
  if (!request) { lockLandscape(); return; }
  let asked;
  try {
    asked = request.call(root, { navigationUI: 'hide' });
  } catch (e) {
    return;
  }
  // Most browsers lock the orientation only of a page in fullscreen.
  if (asked && typeof asked.then === 'function') asked.then(lockLandscape, () => {});
  else lockLandscape();
}

export function watchFullscreen() {
  // pointerup and touchend are the moments a touch counts as the user's
  // activation, which a request for fullscreen needs.
  const onTap = (e) => {
    if (e.type === 'pointerup' && e.pointerType === 'mouse') return;
    window.removeEventListener('pointerup', onTap, true);
    window.removeEventListener('touchend', onTap, true);
    ask();
  };
  window.addEventListener('pointerup', onTap, true);
  window.addEventListener('touchend', onTap, true);
}
