// The card that replaces the stage when the game cannot go on: one fault
// is shown, and the first one wins, since later ones follow from it.
const $ = (id) => document.getElementById(id);
let failed = false;

export function hasFailed() { return failed; }

// What went wrong, said in words: Firefox's and WebKit's `stack` holds only
// the calls, not the message that Chromium's starts with.
export function describe(e) {
  if (!e || typeof e !== 'object') return String(e);
  const head = e.message !== undefined ? (e.name ? e.name + ': ' : '') + e.message : String(e);
  const stack = e.stack ? String(e.stack) : '';
  if (!stack) return head;
  return stack.includes(head) ? stack : head + '\n' + stack;
}

export function fault(headline, detail) {
  if (failed) return;
  failed = true;
  $('loading').hidden = true;
  $('stage').style.visibility = 'hidden';
  const box = $('fault');
  box.querySelector('.headline').textContent = headline;
  box.querySelector('.detail').textContent = detail;
  box.hidden = false;
  document.documentElement.dataset.state = 'fault';
}
