#!/usr/bin/env bash
# Regenerates everything the repository generates: the art (tools/art -> assets/*.json),
# the test fixtures (tests/fixtures/*/make_fixture.py) and the music and sounds (tools/synth).
#
#   scripts/regen.sh            write into the tree
#   scripts/regen.sh OUTDIR     write a copy laid out like the tree under OUTDIR
#   scripts/regen.sh --check    regenerate into a temporary folder and fail on any
#                               difference from the tracked files
#
# SYNTH names the synthesiser binary (default: the newest build/*/tools/synth/synth);
# PYTHON the interpreter (default: Debian's python3, which python3-fonttools installs into).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

usage() {
  sed -n '2,11p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

python="${PYTHON:-}"
if [ -z "$python" ]; then
  if [ -x /usr/bin/python3 ]; then python=/usr/bin/python3; else python=python3; fi
fi

synth="${SYNTH:-}"
if [ -z "$synth" ]; then
  synth="$(ls -t "$root"/build/*/tools/synth/synth 2>/dev/null | head -n 1 || true)"
fi
if [ -z "$synth" ] || [ ! -x "$synth" ]; then
  echo "regen: no synthesiser binary; build it (cmake --build --preset test --target synth) or set SYNTH" >&2
  exit 2
fi

# Writes every generated file under $1, which has the tree's layout.
generate() {
  local out="$1" pids=() failed=0
  mkdir -p "$out/assets/sounds"
  for gen in menus makeover finish stickers; do
    ART_OUT="$out/assets" "$python" "$root/tools/art/$gen.py" >/dev/null &
    pids+=($!)
  done
  for fixture in "$root"/tests/fixtures/*/make_fixture.py; do
    local name
    name="$(basename "$(dirname "$fixture")")"
    mkdir -p "$out/tests/fixtures/$name"
    "$python" "$fixture" "$out/tests/fixtures/$name" >/dev/null &
    pids+=($!)
  done
  # The effects are checked against the music they play over, so they come after it.
  { "$synth" "$out/assets/sounds/BgMusic.wav" && "$synth" --effects "$out/assets/sounds"; } >"$out/.synth.log" 2>&1 &
  local synth_pid=$!
  for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
  done
  if ! wait "$synth_pid"; then
    grep -v '^  ok' "$out/.synth.log" >&2 || true
    echo "regen: $synth failed" >&2
    failed=1
  fi
  rm -f "$out/.synth.log"
  if [ "$failed" -ne 0 ]; then
    echo "regen: a generator failed" >&2
    return 1
  fi
}

case "${1:-}" in
  -h|--help) usage ;;
  --check)
    tmp="$(mktemp -d "${TMPDIR:-/tmp}/regen.XXXXXX")"
    trap 'rm -rf "$tmp"' EXIT
    generate "$tmp"
    differ=0
    while IFS= read -r -d '' file; do
      rel="${file#"$tmp"/}"
      if [ ! -e "$root/$rel" ]; then
        echo "regen: $rel is generated but not in the tree" >&2
        differ=1
      elif ! cmp -s "$file" "$root/$rel"; then
        echo "regen: $rel differs from what its generator writes (edit the generator, then run scripts/regen.sh)" >&2
        case "$rel" in
          *.json) diff -u "$root/$rel" "$file" | head -n 20 >&2 || true ;;
        esac
        differ=1
      fi
    done < <(find "$tmp" -type f -print0 | sort -z)
    if [ "$differ" -ne 0 ]; then exit 1; fi
    echo "regen: every generated file matches its generator"
    ;;
  -*) usage ;;
  "") generate "$root" ;;
  *) generate "$(mkdir -p "$1" && cd "$1" && pwd)" ;;
esac
