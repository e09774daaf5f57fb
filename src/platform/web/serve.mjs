// A small static file server for build/web: the right types for wasm and the
// manifest, gzip when the browser asks for it (as any real host would), and
// no caching headers but a validator, as common hosts have it: the browser
// asks again each time and is told "not modified" for what it holds, and
// the service worker alone decides what is kept offline.
//
//   node serve.mjs DIR [PORT] [HOST]
//
// HOST 0.0.0.0 serves every network the machine is on, so a phone on the
// same one can open the game: the addresses to open are printed.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const root = path.resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || process.env.PORT || 8080);
const host = process.argv[4] || '127.0.0.1';
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm', '.png': 'image/png', '.ogg': 'audio/ogg', '.mp3': 'audio/mpeg', '.ttf': 'font/ttf',
  '.svg': 'image/svg+xml',
};
const compressible = new Set(['.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.wasm', '.ttf', '.svg']);
const gzipped = new Map();
// SERVE_LOG=FILE: one line a response, "STATUS PATH", for the tests that
// count what went over the wire.
const logFile = process.env.SERVE_LOG;
function logged(res, rel) {
  if (logFile) res.on('finish', () => fs.appendFileSync(logFile, `${res.statusCode} ${rel}\n`));
  return res;
}

const server = http.createServer((req, res) => {
  let rel;
  try { rel = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch { rel = '/'; }
  if (rel.endsWith('/')) rel += 'index.html';
  logged(res, rel);
  const file = path.join(root, path.normalize(rel));
  if (!file.startsWith(root + path.sep) && file !== root) { res.writeHead(403).end(); return; }
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) { res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found: ' + rel + '\n'); return; }
    const ext = path.extname(file);
    const etag = `W/"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}"`;
    const headers = { 'Content-Type': types[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache', ETag: etag };
    if (compressible.has(ext)) headers['Vary'] = 'Accept-Encoding';
    if ((req.headers['if-none-match'] || '').split(/\s*,\s*/).includes(etag)) {
      res.writeHead(304, headers).end();
      return;
    }
    const body = fs.readFileSync(file);
    if (compressible.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      const key = file + ':' + st.mtimeMs;
      if (!gzipped.has(key)) gzipped.set(key, zlib.gzipSync(body, { level: 9 }));
      headers['Content-Encoding'] = 'gzip';
      res.writeHead(200, headers).end(req.method === 'HEAD' ? undefined : gzipped.get(key));
      return;
    }
    res.writeHead(200, headers).end(req.method === 'HEAD' ? undefined : body);
  });
});
// One line, not a stack trace: the usual cause is a server already running.
server.on('error', (e) => {
  if (e.code === 'EADDRINUSE') console.error(`serve: port ${port} is in use on ${host}; choose another, e.g. PORT=${port + 1} bash scripts/web.sh`);
  else if (e.code === 'EACCES') console.error(`serve: port ${port} needs more rights than this user has; choose another: PORT=8080`);
  else console.error(`serve: cannot listen on ${host}:${port}: ${e.message}`);
  process.exit(1);
});

// The machine's own addresses on its networks, for HOST=0.0.0.0.
function networkAddresses() {
  const out = [];
  for (const list of Object.values(os.networkInterfaces()))
    for (const a of list || []) if (a.family === 'IPv4' && !a.internal) out.push(a.address);
  return out;
}

server.listen(port, host, () => {
  const p = server.address().port;
  console.log(`serving ${root} on http://${host}:${p}/`);
  if (host !== '0.0.0.0' && host !== '::') return;
  const here = networkAddresses();
  if (!here.length) {
    console.log('no network found: on this machine open http://localhost:' + p + '/');
    return;
  }
  for (const a of here) console.log(`on a phone on the same network, open http://${a}:${p}/`);
  console.log('(it plays from there; installing it and playing offline need HTTPS or localhost)');
});
