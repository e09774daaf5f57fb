// Installing the game where the browser offers it: the browser's own banner
// is held back, and the title screen shows one small button, in the corner
// across from the music's, for as long as the offer stands. A player who
// says no is not asked again; the browser's menu still installs it.
import { onStageMoved } from './layout.js';

const DECLINED = 'makeover-install-declined';
const canvas = document.getElementById('stage');
const button = document.getElementById('install');
// The button's box on the 800 x 600 stage.
const BOX = { right: 12, top: 10, height: 42 };

let offer = null;
let timer = 0;

function declined() {
  try { return localStorage.getItem(DECLINED) === '1'; } catch (e) { return false; }
}

function place() {
  const r = canvas.getBoundingClientRect();
  const u = r.height / 600;
  button.style.top = r.top + BOX.top * u + 'px';
  button.style.right = window.innerWidth - (r.right - BOX.right * u) + 'px';
  button.style.height = BOX.height * u + 'px';
  button.style.fontSize = 17 * u + 'px';
}

function show(on) {
  if (on === !button.hidden) return;
  button.hidden = !on;
  if (on) place();
}

function withdraw() {
  offer = null;
  clearInterval(timer);
  timer = 0;
  show(false);
}

// screenClass: the class of the screen the game shows now.
export function watchInstall(screenClass) {
  window.addEventListener('beforeinstallprompt', (e) => {
    e.preventDefault();
    if (declined()) return;
    offer = e;
    // Only while there is an offer does the page look at which screen is up.
    if (!timer) timer = setInterval(() => show(!!offer && screenClass() === 'SplashScreen'), 250);
  });
  window.addEventListener('appinstalled', withdraw);
  onStageMoved(() => { if (!button.hidden) place(); });
  button.addEventListener('click', async () => {
    const e = offer;
    withdraw();
    if (!e) return;
    try {
      await e.prompt();
      const choice = await e.userChoice;
      if (choice && choice.outcome === 'dismissed') localStorage.setItem(DECLINED, '1');
    } catch (err) {
      console.warn('install: the browser refused:', err);
    }
  });
}
