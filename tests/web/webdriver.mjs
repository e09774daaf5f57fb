// The WebKit engines through their own W3C WebDriver servers: WebKitGTK's
// MiniBrowser (under a virtual X display) and WPE's cog (headless). Only what
// the tests use: sessions, navigation, scripts, W3C pointer actions.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';

const gtkDir = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1';

export const engines = {
  webkitgtk: {
    driver: '/usr/bin/WebKitWebDriver',
    display: true,
    capabilities: {
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: path.join(gtkDir, 'MiniBrowser'), args: ['--automation'] },
    },
  },
  wpe: {
    driver: '/usr/bin/WPEWebDriver',
    display: false,
    capabilities: {
      browserName: 'cog',
      'wpe:browserOptions': { binary: '/usr/bin/cog', args: ['--automation', '--platform=headless'] },
    },
  },
};

export function available(name) {
  const e = engines[name];
  return !!e && fs.existsSync(e.driver) && (!e.display || fs.existsSync('/usr/bin/Xvfb'));
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

async function waitFor(check, ms, what) {
  const end = Date.now() + ms;
  for (;;) {
    try {
      if (await check()) return;
    } catch { /* not up yet */ }
    if (Date.now() > end) throw new Error(what + ': not within ' + ms + ' ms');
    await new Promise((r) => setTimeout(r, 100));
  }
}

// A virtual X display for the engines that need one, kept for the whole run.
async function startDisplay() {
  for (let n = 90 + (process.pid % 50); ; n++) {
    if (fs.existsSync(`/tmp/.X11-unix/X${n}`) || fs.existsSync(`/tmp/.X${n}-lock`)) continue;
    const child = track(spawn('/usr/bin/Xvfb', [`:${n}`, '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], { stdio: 'ignore' }));
    let exited = false;
    child.on('exit', () => { exited = true; });
    try {
      await waitFor(() => exited || fs.existsSync(`/tmp/.X11-unix/X${n}`), 10000, 'Xvfb');
    } catch (e) {
      child.kill();
      throw e;
    }
    if (!exited) return { name: `:${n}`, close: () => child.kill() };
  }
}

// Everything started here stops with the process, however it ends.
const running = new Set();
process.on('exit', () => { for (const c of running) c.kill('SIGKILL'); });
function track(child) {
  running.add(child);
  child.on('exit', () => running.delete(child));
  return child;
}

async function startServer(e) {
  const display = e.display ? await startDisplay() : null;
  const port = await freePort();
  const env = { ...process.env, GDK_SCALE: '2', WEBKIT_DISABLE_COMPOSITING_MODE: '1' };
  if (display) env.DISPLAY = display.name;
  const child = track(spawn(e.driver, [`--port=${port}`], { env, stdio: ['ignore', 'ignore', 'ignore'] }));
  const base = `http://127.0.0.1:${port}`;
  const close = () => {
    child.kill('SIGKILL');
    if (display) display.close();
  };
  try {
    await waitFor(async () => (await fetch(base + '/status')).ok, 15000, e.driver);
  } catch (err) {
    close();
    throw err;
  }
  return { base, close };
}

// A driver server for one engine; sessions open and close on it. A browser
// that does not come up within a minute is given up, with its server, and
// tried once more on a new one.
export async function startDriver(name) {
  const e = engines[name];
  let server = await startServer(e);
  return {
    name,
    async session() {
      try {
        return await Session.open(server.base, e.capabilities, 60000);
      } catch (err) {
        server.close();
        server = await startServer(e);
        return Session.open(server.base, e.capabilities, 60000);
      }
    },
    close() { server.close(); },
  };
}

export class Session {
  static async open(base, capabilities, ms) {
    const r = await request('POST', base + '/session', { capabilities: { alwaysMatch: capabilities } }, ms);
    const s = new Session(base + '/session/' + r.sessionId);
    return s;
  }

  constructor(url) { this.url = url; }

  cmd(method, rel, body) { return request(method, this.url + rel, body); }
  goto(url) { return this.cmd('POST', '/url', { url }); }
  // Runs `fn` (a function's source) in the page with `args`; its promise is awaited.
  run(fn, ...args) {
    return this.cmd('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1];
        Promise.resolve((${fn}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
          .then((v) => done({ ok: v }), (e) => done({ error: String(e && e.message || e) }));`,
      args,
    }).then((r) => {
      if (r && 'error' in r) throw new Error(r.error);
      return r ? r.ok : undefined;
    });
  }
  timeouts(t) { return this.cmd('POST', '/timeouts', t); }
  actions(actions) { return this.cmd('POST', '/actions', { actions }); }
  close() { return this.cmd('DELETE', '').catch(() => {}); }
}

async function request(method, url, body, ms = 90000) {
  const r = await fetch(url, {
    method,
    signal: AbortSignal.timeout(ms),
    headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await r.text();
  let json;
  try { json = JSON.parse(text); } catch { throw new Error(`${method} ${url}: ${r.status} ${text.slice(0, 200)}`); }
  if (!r.ok || (json.value && json.value.error)) {
    const v = json.value || {};
    throw new Error(`${method} ${url}: ${v.error || r.status}: ${v.message || text.slice(0, 200)}`);
  }
  return json.value;
}

// Waits in the page until the game plays or shows its fault card; returns
// { state, fault } (fault: the card's text, with the message).
export async function startState(session, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    const s = await session.run(() => ({
      state: document.documentElement.dataset.state || '',
      fault: document.getElementById('fault') && !document.getElementById('fault').hidden
        ? document.getElementById('fault').innerText : '',
    }));
    if (s.state === 'playing' || s.state === 'fault') return s;
    if (Date.now() > end) return { state: 'timeout', fault: '' };
    await new Promise((r) => setTimeout(r, 100));
  }
}
