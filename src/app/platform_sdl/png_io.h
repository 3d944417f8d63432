// PNG reading and writing through libpng, free of SDL.
#pragma once

#include <cstdint>
#include <vector>

namespace png_io {

// Reads a PNG into 8-bit RGBA rows (any colour type, alpha kept); false when the file is
// missing or not a readable PNG.
bool read_rgba(const char* path, std::vector<std::uint8_t>& rgba, int& width, int& height);

// Writes 8-bit RGB rows as a non-interlaced PNG, replacing the file; false on failure.
bool write_rgb(const char* path, const std::uint8_t* rgb, int width, int height);

}  // namespace png_io
