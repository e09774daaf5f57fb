// The offline cache: a service worker that keeps this build's files (see
// sw.js). The first visit fetches every file once; the page hands the
// worker the game's files it holds once the game has started.
import { hooks } from './game.js';

function allowed() {
  return 'serviceWorker' in navigator && (location.protocol === 'https:' || location.hostname === 'localhost' ||
    location.hostname === '127.0.0.1');
}

export function registerOffline() {
  if (!allowed()) return;
  navigator.serviceWorker.register('sw.js').catch((e) => console.warn('offline cache unavailable:', e));
}

// Hands over [{ url, type, bytes }], again to a worker of a new build that
// takes over later; hooks.offlineReady says when the last hand-over is all
// kept (true) or could not be (false).
export function keepOffline(files) {
  if (!allowed()) {
    hooks.offlineReady = Promise.resolve(false);
    return;
  }
  handOver(files);
  navigator.serviceWorker.addEventListener('controllerchange', () => handOver(files));
}

function handOver(files) {
  hooks.offlineReady = navigator.serviceWorker.ready.then((reg) => new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = (e) => {
      if (!e.data.kept) console.warn('offline cache incomplete:', e.data.why);
      resolve(!!e.data.kept);
    };
    reg.active.postMessage({ keep: files }, [channel.port2]);
  })).catch((e) => {
    console.warn('offline cache unavailable:', e);
    return false;
  });
}
