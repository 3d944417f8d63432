#!/usr/bin/env bash
# Shared by ./play and ./test: install the missing system packages, then configure and
# build one build folder. Usage: scripts/setup.sh BUILD_DIR [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-dev and file let cpack find the Debian package's library dependencies.
packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-mixer-dev libpng-dev libfreetype-dev
          libfontconfig-dev fonts-ipafont-gothic libgtest-dev xvfb dpkg-dev file
          x11-apps xdotool openbox)
# The install tests validate the desktop entry and the metadata and check the package, the
# browser tests build the page with Emscripten and run it in Chromium, and the Windows tests
# build the Windows version with MinGW-w64 and run it under Wine; a build without tests
# (./play) does not need their tools.
case " $* " in
  *" -DNORUPORAN_TESTS=OFF "*) ;;
  *) packages+=(desktop-file-utils appstream lintian emscripten chromium mingw-w64
                g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine) ;;
esac
scripts/install_packages.sh "${packages[@]}"

build_dir=$1
shift
cmake -S . -B "$build_dir" "$@"
cmake --build "$build_dir" -j "$(nproc)"
