#!/usr/bin/env bash
# Builds the browser version into build-web/site: the pictures, sounds and stages from a
# native build of the asset generator, zlib, libpng and FreeType for the web (once), then
# the game with Emscripten, the icon, and the font with its licence text beside the page.
# Usage: scripts/web_build.sh [NATIVE_BUILD [CMAKE_OPTION...]]
#   NATIVE_BUILD: a configured native build whose run folder and asset generator to use
#   (./test gives its own, so nothing is built twice); by default build-web/native is made.
#   CMAKE_OPTION: passed to the web build's configure (./test asks for -DNORUPORAN_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-mixer-dev libpng-dev libfreetype-dev
          libfontconfig-dev fonts-ipafont-gothic emscripten dpkg-dev chromium)
scripts/install_packages.sh "${packages[@]}"

# Emscripten's tools look for their Node modules where Debian puts them.
export NODE_PATH=/usr/share/nodejs
# Debian's Python, which its emscripten package was made for, and no version shim on each call.
export EMSDK_PYTHON=/usr/bin/python3

native=${1:-build-web/native}
shift || true
if [ "$native" = build-web/native ]; then
  cmake -S . -B build-web/native -DCMAKE_BUILD_TYPE=Release -DNORUPORAN_TESTS=OFF >/dev/null
fi
cmake --build "$native" -j "$(nproc)" --target noruporan_assets
native=$(cd "$native" && pwd)

scripts/web_deps.sh

site=$PWD/build-web/site
mkdir -p "$site"
emcmake cmake -S . -B build-web/game -DCMAKE_BUILD_TYPE=Release \
  -DNORUPORAN_WEB_DEPS="$PWD/build-web/deps/prefix" -DNORUPORAN_WEB_ASSETS="$native/run" \
  -DNORUPORAN_WEB_SITE="$site" "$@" >/dev/null
cmake --build build-web/game -j "$(nproc)"

# The desktop's own icon, made by the native build beside the pictures.
cp "$native/generated/icons/64x64.png" "$site/icon.png"
# The IPA Font License lets the face be passed on unmodified with its licence text.
font_dir=/usr/share/fonts/opentype/ipafont-gothic
cp "$font_dir/ipag.ttf" "$site/ipag.ttf"
cp /usr/share/doc/fonts-ipafont-gothic/copyright "$site/IPA_Font_License.txt"
echo "The page is in $site"
