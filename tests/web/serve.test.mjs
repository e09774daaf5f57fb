// The folder server of scripts/web.sh, as someone starting it sees it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import net from 'node:net';
import path from 'node:path';
import { test } from 'node:test';
import { repo, webDir } from './lib.mjs';

test('a port already in use is said in one line that names another', async () => {
  const taken = net.createServer();
  await new Promise((r) => taken.listen(0, '127.0.0.1', r));
  const { port } = taken.address();
  const r = spawnSync(process.execPath, [path.join(repo, 'src/platform/web/serve.mjs'), webDir, String(port), '127.0.0.1'],
    { encoding: 'utf8', timeout: 10000 });
  taken.close();
  assert.equal(r.status, 1);
  const lines = r.stderr.trim().split('\n');
  assert.equal(lines.length, 1, r.stderr);
  assert.match(lines[0], new RegExp(`port ${port} is in use.*PORT=${port + 1}`));
});
