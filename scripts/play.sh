#!/usr/bin/env bash
# Sets up, builds the optimised game and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target makeover_bin -j"$(nproc)"
exec ./build/release/makeover "$@"
