#!/usr/bin/env bash
# Installs what the browser build and its tests need on top of scripts/setup.sh:
# the emscripten toolchain, audio encoders, Chromium for the browser tests, and
# access to Debian's source packages, from which the C libraries are compiled
# for WebAssembly (the toolchain's own ports cannot be downloaded).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/setup.sh"

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# Beside Chromium, the browser tests drive Firefox (ESR, with a PulseAudio
# null sink for its sound) and WebKit: WebKitGTK's MiniBrowser under a
# virtual X display, and WPE's cog.
packages=(emscripten nodejs npm opus-tools lame chromium dpkg-dev fonts-comfortaa python3 python3-fonttools gzip
  firefox-esr pulseaudio webkit2gtk-driver xvfb wpewebkit-driver cog)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A node from elsewhere may already be on the machine; npm then comes with it.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs}")
  missing=("${missing[@]/npm}")
fi
read -r -a missing <<<"${missing[*]}"

# Source packages come from the same archive as the binary ones: the first
# "deb" entry of the machine's own sources, repeated as "deb-src" for bookworm.
src_list=/etc/apt/sources.list.d/makeover-web-src.sources
need_update=0
if [ ! -f "$src_list" ] && ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  uri=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    uri=$(awk '/^URIs:/ {print $2; exit}' "$f")
    [ -n "$uri" ] && break
  done
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1 == "deb" {for (i = 2; i <= NF; i++) if ($i !~ /^\[/) {print $i; exit}}' /etc/apt/sources.list)
  fi
  if [ -z "$uri" ]; then
    echo "setup-web: no Debian archive found in the apt sources to take source packages from" >&2
    exit 1
  fi
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" | $sudo tee "$src_list" >/dev/null
  need_update=1
fi

if [ ${#missing[@]} -gt 0 ] || [ "$need_update" = 1 ]; then
  $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
