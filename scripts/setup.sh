#!/usr/bin/env bash
# Shared by ./play, ./test and the packaging and benchmark commands: install the system
# packages the purpose needs that are missing, then configure and build one build folder.
# Usage: scripts/setup.sh play|serve|test|package BUILD_DIR [extra cmake options...]
#   play     what building the game and playing it need, and nothing more
#   serve    that, and the leaderboard server's libraries (the server alone is built)
#   package  that, and what cpack needs to make the Debian package
#   test     that, and the test tools: GoogleTest, Xvfb with a window manager and the tools
#            that read and drive its screen, the install checks, Emscripten and Chromium,
#            the server's libraries, PostgreSQL for its throw-away clusters, and nginx and
#            systemd to check its deployment files, and MinGW-w64 with Wine to build the
#            Windows version and run it
set -euo pipefail
cd "$(dirname "$0")/.."

purpose=${1:-}
play_packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-mixer-dev libpng-dev
               libfreetype-dev libfontconfig-dev fonts-ipafont-gothic libcurl4-openssl-dev
               nlohmann-json3-dev)
# dpkg-dev and file let cpack find the Debian package's library dependencies.
package_packages=(dpkg-dev file)
server_packages=(libmicrohttpd-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev)
test_packages=(libgtest-dev xvfb x11-apps xdotool openbox desktop-file-utils appstream lintian
               emscripten chromium python3 postgresql postgresql-common nginx openssl systemd
               mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine)
case "$purpose" in
  play) packages=("${play_packages[@]}") ;;
  serve) packages=("${play_packages[@]}" "${server_packages[@]}") ;;
  package) packages=("${play_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${package_packages[@]}" "${server_packages[@]}"
                  "${test_packages[@]}") ;;
  *)
    echo "usage: scripts/setup.sh play|serve|test|package BUILD_DIR [cmake options...]" >&2
    exit 2
    ;;
esac
scripts/install_packages.sh "${packages[@]}"

build_dir=$2
shift 2
tests=OFF
server=OFF
targets=()
case "$purpose" in
  test) tests=ON server=ON ;;
  serve) server=ON targets=(--target noruporan-server) ;;
esac
cmake -S . -B "$build_dir" -DNORUPORAN_TESTS="$tests" -DNORUPORAN_SERVER="$server" "$@"
cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
