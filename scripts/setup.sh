#!/usr/bin/env bash
# Shared by ./play and ./test: install the missing system packages, then configure and
# build one build folder. Usage: scripts/setup.sh BUILD_DIR [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-dev and file let cpack find the Debian package's library dependencies.
packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-mixer-dev libpng-dev libfreetype-dev
          libfontconfig-dev fonts-ipafont-gothic libgtest-dev xvfb dpkg-dev file
          x11-apps xdotool openbox
          libmicrohttpd-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev)
# The install tests validate the desktop entry and the metadata and check the package, and
# the browser tests build the page with Emscripten and run it in Chromium; the server's tests
# start PostgreSQL clusters and check its nginx and systemd files; a build without tests
# (./play, ./serve) does not need their tools.
case " $* " in
  *" -DNORUPORAN_TESTS=OFF "*) ;;
  *) packages+=(desktop-file-utils appstream lintian emscripten chromium
                postgresql postgresql-common nginx openssl systemd) ;;
esac
scripts/install_packages.sh "${packages[@]}"

build_dir=$1
shift
cmake -S . -B "$build_dir" "$@"
# BUILD_TARGETS names the targets to build (./serve builds only the server); all by default.
targets=()
for target in ${BUILD_TARGETS:-}; do
  targets+=(--target "$target")
done
cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
