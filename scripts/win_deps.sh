#!/usr/bin/env bash
# Builds zlib, libpng, FreeType, SDL2 and SDL2_mixer for 64-bit Windows once, from Debian's
# own source packages (fetched and signature-checked by apt), as static libraries into
# build-win/deps/prefix, with MinGW-w64 and the toolchain file cmake/mingw-w64-x86_64.cmake.
# The same sources as the Linux packages: nothing unchecked is downloaded, and the machine
# may be offline once they are here.
# Usage: scripts/win_deps.sh  (from the project root; does nothing when already built)
set -euo pipefail
cd "$(dirname "$0")/.."

deps=build-win/deps
prefix=$PWD/$deps/prefix
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
# Built once per version of this script and of the toolchain: a changed recipe builds afresh.
recipe=$(cat "$0" "$toolchain" scripts/fetch_debian_sources.sh | sha256sum | cut -d ' ' -f 1)
if [ -f "$prefix/.complete" ] && [ "$(cat "$prefix/.complete")" = "$recipe" ]; then
  exit 0
fi
rm -rf "$prefix" "$deps"/*-build
scripts/fetch_debian_sources.sh "$deps" zlib libpng1.6 freetype libsdl2 libsdl2-mixer

jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))
triple=x86_64-w64-mingw32
common=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix"
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_POLICY_DEFAULT_CMP0074=NEW -DBUILD_SHARED_LIBS=OFF
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix")
source_of() { find "$deps/src" -maxdepth 1 -type d -name "$1" | head -n 1; }
build() {  # build NAME SOURCE_FOLDER CMAKE_OPTION...
  local name=$1 source=$2
  shift 2
  cmake -S "$source" -B "$deps/$name-build" "${common[@]}" "$@" >/dev/null
  cmake --build "$deps/$name-build" -j "$jobs"
  cmake --install "$deps/$name-build" >/dev/null
}

# zlib's CMake file wants Windows resources that Debian's tarball leaves out; its sources
# need nothing but a C compiler.
zlib_src=$(source_of 'zlib-*')
mkdir -p "$deps/zlib-build" "$prefix/lib" "$prefix/include"
cp "$zlib_src/zconf.h.in" "$prefix/include/zconf.h"
cp "$zlib_src/zlib.h" "$prefix/include/zlib.h"
zlib_objects=()
for name in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
            inftrees trees uncompr zutil; do
  "$triple-gcc-posix" -O2 -DHAVE_STDARG_H -I"$prefix/include" -c "$zlib_src/$name.c" \
    -o "$deps/zlib-build/$name.o"
  zlib_objects+=("$deps/zlib-build/$name.o")
done
rm -f "$prefix/lib/libz.a"
"$triple-ar" rcs "$prefix/lib/libz.a" "${zlib_objects[@]}"
zlib=(-DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include")

build png "$(source_of 'libpng1.6-*')" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DM_LIBRARY="" "${zlib[@]}"

build freetype "$(source_of 'freetype-*')" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON "${zlib[@]}"

# SDL's own Windows backends (Direct3D, WASAPI, DirectInput, XInput) come with MinGW's
# headers; the dummy drivers stay in for the headless runner and the tests.
build sdl2 "$(source_of 'libsdl2-2.*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_STATIC_PIC=OFF

# The game plays WAV only, which SDL_mixer decodes itself: no codec library is needed.
build mixer "$(source_of 'libsdl2-mixer-*')" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"

echo "$recipe" > "$prefix/.complete"
