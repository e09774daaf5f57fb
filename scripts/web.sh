#!/usr/bin/env bash
# Builds the game for phone browsers into build/web and serves that folder on
# http://127.0.0.1:${PORT:-8080}/ (any static file server would do).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup-web.sh
cmake --preset web >/dev/null
cmake --build --preset web
exec node src/platform/web/serve.mjs build/web "${PORT:-8080}" 127.0.0.1
