#!/usr/bin/env bash
# Sets up, builds and runs every test: the sanitizer build, an optimised build
# (faults that the sanitizers' allocator hides), the painting that runs on
# several threads under ThreadSanitizer, and the browser build in Chromium,
# Firefox and WebKit.
set -euo pipefail
cd "$(dirname "$0")/.."
# JOBS=N builds with N jobs (default: the number of cores), to spare a shared machine.
jobs="${JOBS:-$(nproc)}"
bash scripts/setup.sh
cmake --preset test >/dev/null
cmake --build --preset test -j"$jobs"
ctest --preset test -j"$jobs"
cmake --preset release-test >/dev/null
cmake --build --preset release-test -j"$jobs"
ctest --preset release-test -j"$jobs"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j"$jobs" --target test_platform
ctest --preset tsan -j"$jobs"
MAKEOVER_BINARY="$PWD/build/release-test/makeover" bash scripts/test-web.sh
