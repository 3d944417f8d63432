#!/usr/bin/env bash
# Builds zlib, libpng and FreeType for the browser once, from Debian's own source packages
# (fetched and signature-checked by apt), into build-web/deps/prefix. Emscripten's ports
# would download unchecked archives at build time, and this machine may be offline.
# Usage: scripts/web_deps.sh  (from the project root; does nothing when already built)
set -euo pipefail
cd "$(dirname "$0")/.."

deps=build-web/deps
prefix=$PWD/$deps/prefix
# Built once per version of this script: a changed recipe builds afresh.
recipe=$(cat "$0" scripts/fetch_debian_sources.sh | sha256sum | cut -d " " -f 1)
if [ -f "$prefix/.complete" ] && [ "$(cat "$prefix/.complete")" = "$recipe" ]; then
  exit 0
fi
scripts/fetch_debian_sources.sh "$deps" zlib libpng1.6 freetype

export NODE_PATH=/usr/share/nodejs
# Debian's Python, which its emscripten package was made for, and no version shim on each call.
export EMSDK_PYTHON=/usr/bin/python3
common=(-DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_POLICY_DEFAULT_CMP0074=NEW
        -DBUILD_SHARED_LIBS=OFF -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix")
source_of() { find "$deps/src" -maxdepth 1 -type d -name "$1" | head -n 1; }

zlib_src=$(source_of 'zlib-*')
# zlib's CMake file wants Windows resources that Debian's tarball leaves out; its sources
# need nothing but a C compiler.
mkdir -p "$deps/zlib-build" "$prefix/lib" "$prefix/include"
cp "$zlib_src/zconf.h.in" "$prefix/include/zconf.h"
cp "$zlib_src/zlib.h" "$prefix/include/zlib.h"
zlib_objects=()
for name in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
            inftrees trees uncompr zutil; do
  emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -I"$prefix/include" -c "$zlib_src/$name.c" -o "$deps/zlib-build/$name.o"
  zlib_objects+=("$deps/zlib-build/$name.o")
done
rm -f "$prefix/lib/libz.a"
emar rcs "$prefix/lib/libz.a" "${zlib_objects[@]}"

png_src=$(source_of 'libpng1.6-*')
emcmake cmake -S "$png_src" -B "$deps/png-build" "${common[@]}" -DPNG_SHARED=OFF -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
  -DM_LIBRARY=""
cmake --build "$deps/png-build" -j "$(nproc)"
cmake --install "$deps/png-build"

ft_src=$(source_of 'freetype-*')
emcmake cmake -S "$ft_src" -B "$deps/ft-build" "${common[@]}" -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
cmake --build "$deps/ft-build" -j "$(nproc)"
cmake --install "$deps/ft-build"

echo "$recipe" > "$prefix/.complete"
