#!/usr/bin/env bash
# Builds the game for phone browsers into build/web and serves that folder
# (any static file server would do).
#   PORT=N     the port (default 8080)
#   HOST=ADDR  the address to listen on (default 127.0.0.1, this machine
#              only; 0.0.0.0 lets a phone on the same network in, and the
#              script prints the address to open there)
#   JOBS=N     build with N jobs (default: the number of cores)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="${JOBS:-$(nproc)}"
bash scripts/setup-web.sh
# The first configure compiles the C libraries for the browser with JOBS too.
JOBS="$jobs" cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
exec node src/platform/web/serve.mjs build/web "${PORT:-8080}" "${HOST:-127.0.0.1}"
