#!/usr/bin/env bash
# Builds the optimised game with its benchmarks, runs every benchmark and
# prints each figure beside its target.
#
#   JOBS=N   build with N jobs (default: the number of cores)
#   BENCH=RE run only the benchmarks whose name matches the regular expression
#
# Exit status 1 when a benchmark failed or reported a missed target.
# Figures are only meaningful on an otherwise idle machine.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs"

status=0
summary=()
for bin in build/release/bench/*_bench; do
  name="$(basename "$bin")"
  [[ -n "${BENCH:-}" && ! "$name" =~ ${BENCH} ]] && continue
  echo "== $name"
  code=0
  out="$("$bin" 2>&1)" || code=$?
  sed 's/^/   /' <<<"$out"
  while IFS= read -r line; do summary+=("$name: $line"); done < <(grep -i "target" <<<"$out" || true)
  if [ "$code" -ne 0 ]; then
    summary+=("$name: exit status $code")
    status=1
  fi
done

echo
echo "== figures beside their targets"
printf '%s\n' "${summary[@]}"
exit "$status"
