#!/usr/bin/env bash
# Compiles the C libraries the browser build links (FreeType, for the font
# outlines the runtime makes while loading the library) from Debian's source
# package with emscripten, into build/web-deps/prefix. Runs once: a finished
# prefix with the same recipe is kept.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deps="${WEB_DEPS_DIR:-$root/build/web-deps}"
prefix="$deps/prefix"
recipe="freetype-1"
if [ -f "$prefix/.done" ] && [ "$(cat "$prefix/.done")" = "$recipe" ]; then
  exit 0
fi
: "${NODE_PATH:=/usr/share/nodejs}"
export NODE_PATH
command -v emcmake >/dev/null || { echo "web-deps: emscripten is missing; run scripts/setup-web.sh" >&2; exit 1; }

mkdir -p "$deps/src"
cd "$deps/src"
if ! ls -d freetype-*/ >/dev/null 2>&1; then
  if ! apt-get source -qq freetype >/dev/null; then
    echo "web-deps: cannot fetch the freetype source package (is a deb-src line set up? run scripts/setup-web.sh)" >&2
    exit 1
  fi
fi
ftsrc="$(ls -d "$deps"/src/freetype-*/ | head -1)"

rm -rf "$deps/freetype-build" "$prefix"
# Outlines only: no compressed fonts, no PNG glyphs, no shaping.
emcmake cmake -S "$ftsrc" -B "$deps/freetype-build" -G "Unix Makefiles" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  >"$deps/freetype-configure.log" 2>&1 || { cat "$deps/freetype-configure.log" >&2; exit 1; }
cmake --build "$deps/freetype-build" -j "${JOBS:-${WEB_JOBS:-4}}" >"$deps/freetype-build.log" 2>&1 ||
  { tail -40 "$deps/freetype-build.log" >&2; exit 1; }
cmake --install "$deps/freetype-build" >/dev/null

# nlohmann-json is header-only; the toolchain must not see the host's other headers.
mkdir -p "$prefix/include"
cp -r /usr/include/nlohmann "$prefix/include/"
echo "$recipe" >"$prefix/.done"
