// Glyph bitmaps without SDL or FreeType: unpacking FreeType's 1-bit rows and the 1-pixel
// outline of edged fonts.
#pragma once

#include <cstdint>
#include <vector>

namespace glyph_raster {

// Pixel kinds of a glyph cell.
constexpr std::uint8_t kEmpty = 0;
constexpr std::uint8_t kFill = 1;
constexpr std::uint8_t kOutline = 2;

// Unpacks 1-bit rows (most significant bit first, `pitch` bytes per row) into one byte per
// pixel, kFill or kEmpty.
void unpack_mono(const std::uint8_t* bits, int width, int height, int pitch,
                 std::vector<std::uint8_t>& cells);

// Grows a width x height glyph by one pixel on every side: every empty pixel that touches a
// filled one in any of the eight directions becomes kOutline. The result is
// (width + 2) x (height + 2), the glyph moved by (1, 1).
void add_outline(const std::vector<std::uint8_t>& cells, int width, int height,
                 std::vector<std::uint8_t>& edged);

}  // namespace glyph_raster
