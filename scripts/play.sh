#!/usr/bin/env bash
# Sets up, builds the optimised game and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
# JOBS=N builds with N jobs (default: the number of cores), to spare a shared machine.
jobs="${JOBS:-$(nproc)}"
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target makeover_bin -j"$jobs"
exec ./build/release/makeover "$@"
