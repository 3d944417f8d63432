// Mono glyph bitmaps and the exact 1-pixel outline.
#include "platform/common/glyph_raster.h"

#include <cstddef>

namespace glyph_raster {

void unpack_mono(const std::uint8_t* bits, int width, int height, int pitch,
                 std::vector<std::uint8_t>& cells) {
    cells.assign(static_cast<std::size_t>(width) * height, kEmpty);
    for (int y = 0; y < height; ++y) {
        // The offset is signed, so a negative pitch steps backwards through memory.
        const std::uint8_t* row = bits + static_cast<long>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            // The byte is x / 8 and the bit counts from the top: x = 10 reads byte 1 with mask
            // 0x20.
            if ((row[x >> 3] & (0x80 >> (x & 7))) != 0) {
                cells[static_cast<std::size_t>(y) * width + x] = kFill;
            }
        }
    }
}

void add_outline(const std::vector<std::uint8_t>& cells, int width, int height,
                 std::vector<std::uint8_t>& edged) {
    const int out_width = width + 2;
    const int out_height = height + 2;
    // This wipes the output first, so edged must not be the same vector as cells. The extra rows
    // and columns keep every 3 x 3 block inside: at x = width - 1 it ends in column width + 1, the
    // last one.
    edged.assign(static_cast<std::size_t>(out_width) * out_height, kEmpty);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (cells[static_cast<std::size_t>(y) * width + x] != kFill) {
                continue;
            }
            // In edged coordinates the pixel sits at (x + 1, y + 1); its 3 x 3 block starts
            // at (x, y).
            for (int dy = 0; dy < 3; ++dy) {
                for (int dx = 0; dx < 3; ++dx) {
                    std::uint8_t& cell =
                        edged[static_cast<std::size_t>(y + dy) * out_width + x + dx];
                    // Fill already written by a neighbouring pixel must survive, so only empty
                    // cells change.
                    if (cell == kEmpty) {
                        cell = kOutline;
                    }
                }
            }
            // The centre is set last, over any outline this block or an earlier one left there.
            edged[static_cast<std::size_t>(y + 1) * out_width + x + 1] = kFill;
        }
    }
}

}  // namespace glyph_raster
