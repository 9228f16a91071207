#!/usr/bin/env bash
# Installs the Debian packages that the build, the programs and the tests need (only those missing).
set -euo pipefail
# The Linux front end: GTK 2, classic SDL 1.2 (not the sdl12-compat layer) and Xlib; its tests open
# windows on their own Xvfb servers and feed input through XTest. The macOS program's stand-in
# platform adds OpenGL with GLU, drawn by Mesa (its software renderer under Xvfb).
# libxmp is linked only into the tracker benchmark, as the peer the player is timed against.
packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev googletest libbenchmark-dev liblua5.4-dev
  libgtk2.0-dev libsdl1.2-dev libx11-dev libxtst-dev xvfb xauth ninja-build lld python3
  libstb-dev libvorbis-dev libxmp-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libglx-mesa0)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi
