#!/usr/bin/env bash
# Regenerates everything the repository generates: the art (tools/art -> assets/*.json),
# the test fixtures (tests/fixtures/*/make_fixture.py) and the music and sounds (tools/synth).
#
#   scripts/regen.sh            write into the tree
#   scripts/regen.sh OUTDIR     write a copy laid out like the tree under OUTDIR
#   scripts/regen.sh --check    regenerate into a temporary folder and fail on any
#                               difference from the tracked files
#
# SYNTH names the synthesiser binary (default: the newest build/*/tools/synth/synth,
# built with the release preset when there is none); PYTHON the interpreter (default:
# Debian's python3, which python3-fonttools installs into); JOBS how many generators
# run at once (default: the number of cores).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

usage() {
  if [ "${1:-2}" -eq 0 ]; then
    sed -n '2,13p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
  else
    sed -n '2,13p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
  fi
  exit "${1:-2}"
}
case "${1:-}" in
  -h|--help) usage 0 ;;
  --check|"") ;;
  -*) usage ;;
esac
jobs="${JOBS:-$(nproc)}"

python="${PYTHON:-}"
if [ -z "$python" ]; then
  if [ -x /usr/bin/python3 ]; then python=/usr/bin/python3; else python=python3; fi
fi

synth="${SYNTH:-}"
if [ -z "$synth" ]; then
  synth="$(ls -t "$root"/build/*/tools/synth/synth 2>/dev/null | head -n 1 || true)"
fi
if [ -z "$synth" ]; then
  echo "regen: building the synthesiser (the release preset's synth)" >&2
  cmake --preset release >/dev/null
  cmake --build --preset release --target synth -j"$jobs" >/dev/null
  synth="$root/build/release/tools/synth/synth"
fi
if [ ! -x "$synth" ]; then
  echo "regen: $synth is not a program; build it (cmake --build --preset release --target synth) or set SYNTH" >&2
  exit 2
fi

# Writes every generated file under $1, which has the tree's layout, with at
# most $jobs generators running at once.
generate() {
  local out="$1" failures
  failures="$(mktemp "${TMPDIR:-/tmp}/regen-failed.XXXXXX")"
  mkdir -p "$out/assets/sounds"
  # Starts "$@" in the background once a place is free; a failure leaves
  # its name in $failures.
  pool() {
    local name="$1"
    shift
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    { "$@" || echo "$name" >>"$failures"; } &
  }
  # The effects are checked against the music they play over, so they come
  # after it; the longest job, it starts first.
  sounds() { { "$synth" "$out/assets/sounds/BgMusic.wav" && "$synth" --effects "$out/assets/sounds"; } >"$out/.synth.log" 2>&1; }
  pool synth sounds
  for gen in menus makeover finish stickers; do
    pool "$gen" env ART_OUT="$out/assets" "$python" "$root/tools/art/$gen.py" >/dev/null
  done
  for fixture in "$root"/tests/fixtures/*/make_fixture.py; do
    local name
    name="$(basename "$(dirname "$fixture")")"
    mkdir -p "$out/tests/fixtures/$name"
    pool "$name" "$python" "$fixture" "$out/tests/fixtures/$name" >/dev/null
  done
  wait
  if grep -qx synth "$failures"; then
    grep -v '^  ok' "$out/.synth.log" >&2 || true
    echo "regen: $synth failed" >&2
  fi
  rm -f "$out/.synth.log"
  if [ -s "$failures" ]; then
    echo "regen: a generator failed: $(tr '\n' ' ' <"$failures")" >&2
    rm -f "$failures"
    return 1
  fi
  rm -f "$failures"
}

case "${1:-}" in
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
  "") generate "$root" ;;
  *) generate "$(mkdir -p "$1" && cd "$1" && pwd)" ;;
esac
