#!/usr/bin/env bash
# Builds the browser version and runs its browser tests in Debian's Chromium
# (a phone in landscape, by touch), and their main flow in Firefox and
# WebKitGTK, with a run of fresh WebKit loads (MAKEOVER_FRESH_LOADS, 40 by
# default). The pictures are checked against the native harness, so a
# native build is made when none is there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
# JOBS=N builds with N jobs (default: the number of cores).
jobs="${JOBS:-$(nproc)}"
bash scripts/setup-web.sh
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
if [ -z "${MAKEOVER_BINARY:-}" ]; then
  for b in build/release/makeover build/test/makeover; do
    if [ -x "$b" ]; then export MAKEOVER_BINARY="$root/$b"; break; fi
  done
fi
if [ -z "${MAKEOVER_BINARY:-}" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target makeover_bin -j "$jobs"
  export MAKEOVER_BINARY="$root/build/release/makeover"
fi
cd tests/web
npm ci --no-audit --no-fund --silent
node --test --test-concurrency="$jobs" "$@"
