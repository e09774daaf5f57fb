#!/usr/bin/env bash
# Sets up, builds under the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# JOBS=N builds with N jobs (default: the number of cores), to spare a shared machine.
jobs="${JOBS:-$(nproc)}"
bash scripts/setup.sh
cmake --preset test >/dev/null
cmake --build --preset test -j"$jobs"
ctest --preset test -j"$jobs"
