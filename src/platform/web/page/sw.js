// Keeps the files of one build that the page used, so the game starts and
// plays offline after its first visit, and nothing goes over the wire
// twice for it: the page hands over the game's files it already holds
// (the compiled game, the library, the sounds in the one format this
// browser plays) once it has started, and the worker keeps the page's own
// files, which the browser's cache answers by then. A new build comes with
// a new sw.js (its version differs), which keeps a cache of its own and
// drops the old one.
const VERSION = '__VERSION__';
// The page itself: what the browser fetched before the page's code ran.
const SHELL = __SHELL__;
const CACHE = 'makeover-' + VERSION;

self.addEventListener('install', () => self.skipWaiting());

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('makeover-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// { keep: [{ url, type, bytes }] } from the page; answers on the port given
// once all of it, and the shell, is kept.
self.addEventListener('message', (event) => {
  const files = event.data && event.data.keep;
  if (!Array.isArray(files)) return;
  const port = event.ports && event.ports[0];
  event.waitUntil(caches.open(CACHE).then(async (cache) => {
    for (const f of files) {
      await cache.put(new URL(f.url, self.registration.scope).href,
        new Response(f.bytes, { headers: { 'Content-Type': f.type || 'application/octet-stream' } }));
    }
    for (const url of SHELL) {
      const href = new URL(url, self.registration.scope).href;
      if (!(await cache.match(href, { ignoreSearch: true }))) await cache.add(href);
    }
  }).then(() => port && port.postMessage({ kept: true }), (e) => port && port.postMessage({ kept: false, why: String(e) })));
});

// From the cache when kept; else from the network, kept on the way when it
// is a file of this build (a later visit's page, fetched through the worker).
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request).then((response) => {
      const rel = url.pathname.slice(new URL(self.registration.scope).pathname.length) || './';
      if (response.ok && SHELL.includes(rel)) cache.put(request, response.clone()).catch(() => {});
      return response;
    }))));
});
