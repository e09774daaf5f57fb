// The browser driver the benchmarks share with the browser tests. It lives
// with the tests' packages, which a fresh clone has not installed yet: the
// first benchmark run installs them there.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const testsDir = path.join(repo, 'tests/web');

// Playwright's Chromium launcher; `who` names the benchmark in its messages.
export function chromiumDriver(who) {
  const require = createRequire(path.join(testsDir, 'package.json'));
  try {
    require.resolve('playwright-core');
  } catch {
    console.error(`${who}: installing the browser tests' packages (tests/web, npm ci)`);
    const npm = spawnSync('npm', ['ci', '--no-audit', '--no-fund', '--silent'], { cwd: testsDir, stdio: 'inherit' });
    if (npm.status !== 0) {
      console.error(`${who}: npm ci in tests/web failed`);
      process.exit(1);
    }
  }
  return require('playwright-core').chromium;
}

// A comparison with one side missing is no figure: the web build and the
// native benchmark `nativeTarget` must both be built. Returns the latter's path.
export function requireBuilds(who, nativeTarget) {
  const native = path.join(repo, 'build/release/bench', nativeTarget);
  const missing = [];
  if (!fs.existsSync(path.join(process.env.MAKEOVER_WEB_DIR || path.join(repo, 'build/web'), 'build.json')))
    missing.push('the web build (cmake --preset web && cmake --build --preset web)');
  if (!fs.existsSync(native))
    missing.push(`the native benchmark (cmake --preset release && cmake --build --preset release --target ${nativeTarget})`);
  if (missing.length) {
    console.error(`${who}: build ${missing.join(' and ')} first`);
    process.exit(1);
  }
  return native;
}
