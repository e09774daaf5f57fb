#!/usr/bin/env bash
# Installs, through apt-get, whatever this project needs and the machine lacks.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libsdl2-dev libasound2-dev libcairo2-dev libspng-dev libdeflate-dev libpng-dev libfreetype-dev nlohmann-json3-dev
  libgtest-dev libbenchmark-dev libtsan2
  fonts-comfortaa python3-fonttools
  zenity xdg-utils
  xvfb xauth
  # frame_bench measures the window's memory with a sound server of its own
  pulseaudio
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
