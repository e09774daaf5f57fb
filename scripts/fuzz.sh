#!/usr/bin/env bash
# Runs every libFuzzer target for a while and keeps what it learnt.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# SECONDS (default 600) is each target's CPU time (on a shared machine a
# wall-clock budget would give a target less), run under nice, two at a
# time (one with JOBS=1; JOBS=N also builds with N jobs). New inputs go to build/fuzz/corpus-TARGET, never into fuzz/corpus:
# a crash is written as build/fuzz/crash-TARGET-*, and once it is fixed it
# belongs in fuzz/corpus/TARGET, where the test build replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
at_once=$((jobs < 2 ? jobs : 2))
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(manifest symbols render links wav script)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs" --target "${targets[@]/#/fuzz_}"
run() {
  local t=$1 work=build/fuzz/corpus-$1
  mkdir -p "$work"
  # The wall-clock limit only stops a target that gets almost no CPU.
  nice build/fuzz/fuzz/fuzz_"$t" "$work" fuzz/corpus/"$t" -dict=fuzz/"$t".dict -max_total_time=$((seconds * 4)) \
    -max_len=65536 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/crash-"$t"- >build/fuzz/log-"$t".txt 2>&1 &
  local pid=$! ticks cpu=0
  ticks=$(getconf CLK_TCK)
  # libFuzzer stops on SIGINT as at its time limit, with its final stats.
  while kill -0 "$pid" 2>/dev/null; do
    sleep 2
    cpu=$(awk '{print int(($14 + $15) / '"$ticks"')}' /proc/"$pid"/stat 2>/dev/null || echo "$cpu")
    if [ "$cpu" -ge "$seconds" ]; then
      kill -INT "$pid" 2>/dev/null || true
      break
    fi
  done
  wait "$pid" || true
  echo "$t: cpu ${cpu}s $(grep -E '^stat::number_of_executed_units|^stat::average_exec_per_sec' build/fuzz/log-"$t".txt | tr '\n' ' ')" \
    "$(grep -oE 'cov: [0-9]+ ft: [0-9]+' build/fuzz/log-"$t".txt | tail -1)" \
    "crashes: $(ls build/fuzz/crash-"$t"-* 2>/dev/null | wc -l)"
}
running=0
for t in "${targets[@]}"; do
  run "$t" &
  running=$((running + 1))
  if [ $running -ge "$at_once" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
