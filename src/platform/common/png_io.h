// PNG reading and writing through libpng, free of SDL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace png_io {

// The largest picture the game will take. A header is checked against it before anything
// is allocated, so a few bytes claiming a vast picture cost nothing.
struct PictureLimits {
    int max_width = 16384;
    int max_height = 16384;
    // 64 MiB of RGBA is a 4096 x 4096 picture, far beyond any screen of this game.
    std::size_t max_bytes = std::size_t{64} << 20;
};

// Reads a PNG into 8-bit RGBA rows (any colour type, alpha kept); false when the file is
// missing, not a regular file, larger than the limits or not a readable PNG.
bool read_rgba(const char* path, const PictureLimits& limits, std::vector<std::uint8_t>& rgba,
               int& width, int& height);

// Writes 8-bit RGB rows as a non-interlaced PNG, replacing the file; false on failure or
// when something other than a regular file stands at path.
bool write_rgb(const char* path, const std::uint8_t* rgb, int width, int height);

}  // namespace png_io
