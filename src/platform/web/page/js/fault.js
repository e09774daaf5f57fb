// The card that replaces the stage when the game cannot go on: one fault
// is shown, and the first one wins, since later ones follow from it.
const $ = (id) => document.getElementById(id);
let failed = false;

export function hasFailed() { return failed; }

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
