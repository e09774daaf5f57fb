#!/usr/bin/env bash
# Redraws the web app's icons (src/platform/web/page/icons) from the first
# model's portrait. Needs a native build (build/release or build/test) and
# the browser tests' packages (tests/web, npm ci).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${MAKEOVER_BINARY:-}"
for b in "$root/build/release/makeover" "$root/build/test/makeover"; do
  [ -z "$bin" ] && [ -x "$b" ] && bin="$b"
done
[ -n "$bin" ] || { echo "web-icons: build the game first (cmake --preset release && cmake --build --preset release)" >&2; exit 1; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
"$bin" --render ModelPanel1 1 "$tmp/portrait.png" --scale 4 --assets "$root/assets" >/dev/null
node "$root/src/platform/web/icons.mjs" "$tmp/portrait.png" "$root/src/platform/web/page/icons"
