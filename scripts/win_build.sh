#!/usr/bin/env bash
# Builds the Windows version into build-win/game and its zip build-win/Noruporan-win64.zip:
# the pictures, sounds and stages from a native build of the asset generator, zlib,
# libpng, FreeType, SDL2 and SDL2_mixer for Windows (once), then the game and the runner
# with MinGW-w64, the icon, and the font with its licence beside the programs.
# Usage: scripts/win_build.sh [NATIVE_BUILD [CMAKE_OPTION...]]
#   NATIVE_BUILD: a configured native build whose run folder and asset generator to use
#   (./test gives its own, so nothing is built twice); by default build-win/native is made.
#   CMAKE_OPTION: passed to the Windows build's configure (./test asks for
#   -DNORUPORAN_WERROR=ON -DNORUPORAN_TESTS=ON).
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-dev unpacks the source packages; wine runs the programs for the tests; googletest's
# sources build the Windows unit tests.
packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-mixer-dev libpng-dev libfreetype-dev
          libfontconfig-dev fonts-ipafont-gothic dpkg-dev python3 mingw-w64
          g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine libgtest-dev)
scripts/install_packages.sh "${packages[@]}"

native=${1:-build-win/native}
shift || true
if [ "$native" = build-win/native ]; then
  cmake -S . -B build-win/native -DCMAKE_BUILD_TYPE=Release -DNORUPORAN_TESTS=OFF >/dev/null
fi
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))
cmake --build "$native" -j "$jobs" --target noruporan_assets
native=$(cd "$native" && pwd)

scripts/win_deps.sh

cmake -S . -B build-win/game -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DNORUPORAN_TESTS=OFF \
  -DNORUPORAN_WIN_DEPS="$PWD/build-win/deps/prefix" -DNORUPORAN_WIN_NATIVE="$native" "$@" >/dev/null
cmake --build build-win/game -j "$jobs"
cmake --build build-win/game -j "$jobs" --target noruporan_win_zip
cp build-win/game/Noruporan-win64.zip build-win/Noruporan-win64.zip
echo "The Windows zip is build-win/Noruporan-win64.zip"
