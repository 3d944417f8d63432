// Unpacking FreeType's 1-bit rows and the outline of edged fonts, on small hand-drawn cases.
#include "platform/common/glyph_raster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Renders cells as text rows: '.' empty, '#' fill, 'o' outline.
std::vector<std::string> picture(const std::vector<std::uint8_t>& cells, int width) {
    std::vector<std::string> rows;
    for (size_t at = 0; at < cells.size(); at += static_cast<size_t>(width)) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t cell = cells[at + static_cast<size_t>(x)];
            row += cell == glyph_raster::kFill ? '#' : cell == glyph_raster::kOutline ? 'o' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::uint8_t> cells_of(const std::vector<std::string>& rows) {
    std::vector<std::uint8_t> cells;
    for (const std::string& row : rows) {
        for (char c : row) {
            cells.push_back(c == '#' ? glyph_raster::kFill : glyph_raster::kEmpty);
        }
    }
    return cells;
}

TEST(GlyphRaster, UnpackReadsBitsMostSignificantFirstAndHonoursThePitch) {
    // 10 pixels wide: two bytes of bits per row, padded to a pitch of 4.
    const std::uint8_t bits[] = {0x80, 0x40, 0xFF, 0xFF,  //
                                 0x01, 0x80, 0x00, 0x00};
    std::vector<std::uint8_t> cells;
    glyph_raster::unpack_mono(bits, 10, 2, 4, cells);
    EXPECT_EQ(picture(cells, 10), (std::vector<std::string>{"#........#", ".......##."}));
}

TEST(GlyphRaster, OutlineSurroundsEveryFilledPixelInAllEightDirections) {
    const struct {
        std::vector<std::string> glyph;
        std::vector<std::string> edged;
    } cases[] = {
        {{"#"}, {"ooo", "o#o", "ooo"}},
        // Diagonal strokes keep their corner pixels, which a stroker tends to miss.
        {{"#..", ".#.", "..#"}, {"ooo..", "o#oo.", "oo#oo", ".oo#o", "..ooo"}},
        // A hole of one pixel inside a ring is outlined too.
        {{"###", "#.#", "###"}, {"ooooo", "o###o", "o#o#o", "o###o", "ooooo"}},
    };
    for (const auto& c : cases) {
        const int width = static_cast<int>(c.glyph[0].size());
        const int height = static_cast<int>(c.glyph.size());
        std::vector<std::uint8_t> edged;
        glyph_raster::add_outline(cells_of(c.glyph), width, height, edged);
        EXPECT_EQ(picture(edged, width + 2), c.edged);
    }
}

}  // namespace
