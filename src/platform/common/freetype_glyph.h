// One character of a font as the game draws it: FreeType's unsmoothed rendering, stems
// emboldened by whole pixels for the heavier thicknesses, and the 1-pixel black outline of
// edged fonts. Shared by the desktop and the browser so that both draw the same pixels.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

namespace freetype_glyph {

// A rendered character: glyph_raster cells (kEmpty, kFill, kOutline), row by row.
struct GlyphCells {
    int left = 0;   // from the pen to the cells' left edge
    int top = 0;    // from the top of the line to the cells' top edge
    int width = 0;  // 0 for a character that draws nothing (a space)
    int height = 0;
    int advance = 0;  // pen movement to the next character
    std::vector<std::uint8_t> cells;
};

// A face set to one font's size, with what rendering its characters needs.
struct SizedFace {
    FT_Face face = nullptr;
    int size = 0;
    int ascent = 0;  // the ascender in whole pixels
    FT_Pos embolden = 0;
    bool edged = false;
};

// Opens face `index` of the font file at `path` for a font of this size (pixels), thickness
// and edge. False, with nothing left open, when the file or the size is refused.
bool open_sized(FT_Library library, const char* path, int index, int size, int thickness,
                bool edged, SizedFace& sized);

// Renders code_point of an open sized face. A character the face cannot load still advances
// half the size.
void render(const SizedFace& sized, std::uint32_t code_point, GlyphCells& glyph);

// The characters every font renders when it is made: ASCII and the game's Japanese texts.
const std::vector<std::uint32_t>& warm_up_code_points();

}  // namespace freetype_glyph
