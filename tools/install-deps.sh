#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need (only what is missing).
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  libgtk-3-dev libglib2.0-dev libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri mesa-utils
  libfreetype-dev fonts-dejavu-core libjpeg-dev libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xauth libx11-dev libxtst-dev
  desktop-file-utils xdg-utils shared-mime-info libglib2.0-bin  # the install test checks the desktop entry
  libcgal-dev     # CGAL: only the Delaunay benchmark compares with it
  libembree-dev   # Embree: only the ray-casting benchmark compares with it
  libassimp-dev   # the Open Asset Import Library: the exchange tests read our exports with it
  libtinyobjloader-dev  # tinyobjloader: only the OBJ import benchmark compares with it
  libosd-dev      # OpenSubdiv: only the subdivision benchmark compares with it
  imagemagick)    # ImageMagick: only the painting tests read painted maps with it
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
