#!/usr/bin/env bash
# Compiles the C libraries the browser build links (FreeType, for the font
# outlines the runtime makes while loading the library) from Debian's source
# package with emscripten, into build/web-deps/prefix. Runs once: a finished
# prefix with the same recipe is kept.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deps="${WEB_DEPS_DIR:-$root/build/web-deps}"
prefix="$deps/prefix"
recipe="freetype-2"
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

rm -rf "$deps/freetype-build" "$prefix" "$deps/freetype-config"
# Outlines only: no compressed fonts, no PNG glyphs, no shaping. The page
# downloads this code before the first picture, so it keeps only what
# reading TrueType outlines unhinted takes (the runtime's FontOutliner): the
# TrueType driver and the tables it reads, no hinting, no other font format
# or renderer, compiled for size; it runs only while the library loads.
mkdir -p "$deps/freetype-config"
cat >"$deps/freetype-config/ftmodule-web.h" <<'MODULES'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
MODULES
sed -E -e 's@^#define (TT_CONFIG_OPTION_BYTECODE_INTERPRETER|TT_CONFIG_OPTION_SUBPIXEL_HINTING|TT_CONFIG_OPTION_EMBEDDED_BITMAPS|TT_CONFIG_OPTION_COLOR_LAYERS|FT_CONFIG_OPTION_SVG|FT_CONFIG_OPTION_USE_ZLIB)\b.*@/* & (not on the page) */@' \
  "$ftsrc/include/freetype/config/ftoption.h" >"$deps/freetype-config/ftoption-web.h"
ftflags="-I$deps/freetype-config -DFT_CONFIG_MODULES_H='<ftmodule-web.h>' -DFT_CONFIG_OPTIONS_H='<ftoption-web.h>'"
emcmake cmake -S "$ftsrc" -B "$deps/freetype-build" -G "Unix Makefiles" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_C_FLAGS="$ftflags" -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  >"$deps/freetype-configure.log" 2>&1 || { cat "$deps/freetype-configure.log" >&2; exit 1; }
cmake --build "$deps/freetype-build" -j "${JOBS:-${WEB_JOBS:-4}}" >"$deps/freetype-build.log" 2>&1 ||
  { tail -40 "$deps/freetype-build.log" >&2; exit 1; }
cmake --install "$deps/freetype-build" >/dev/null
# What the game's code includes says what the library was built with.
cp "$deps/freetype-config/ftoption-web.h" "$prefix/include/freetype2/freetype/config/ftoption.h"
cp "$deps/freetype-config/ftmodule-web.h" "$prefix/include/freetype2/freetype/config/ftmodule.h"

# nlohmann-json is header-only; the toolchain must not see the host's other headers.
mkdir -p "$prefix/include"
cp -r /usr/include/nlohmann "$prefix/include/"
echo "$recipe" >"$prefix/.done"
