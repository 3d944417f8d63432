// Text: the IPA Gothic face the page ships, rendered by FreeType with the desktop's own
// glyph code, each character drawn as a canvas picture per colour, made once.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <unordered_map>
#include <vector>

#include "platform/common/freetype_glyph.h"
#include "platform/common/glyph_raster.h"
#include "platform/common/text_print.h"
#include "platform/platform.h"
#include "platform/web/canvas_picture.h"
#include "platform/web/web_backend.h"

using web_backend::state;

namespace {

// Where the page puts the font file before the game starts.
constexpr const char kFacePath[] = "/font/ipag.ttf";

struct ColouredCopy {
    std::uint32_t colour;  // 0xRRGGBB after the tint
    int id;
};

// A character's rendered cells and the pictures made from them. The cells carry no colour, so one
// rendering serves every colour.
struct Glyph {
    freetype_glyph::GlyphCells cells;
    std::vector<ColouredCopy> copies;
};

}  // namespace

struct text_print::Font : text_print::FontOf<Glyph> {};

namespace {

using text_print::Font;

FT_Library library = nullptr;
Font* default_font = nullptr;
std::vector<std::uint8_t> glyph_rgba;

// Renders a character at its first use in this font and finds it in the map afterwards. The entry
// is stored before rendering, so a character that renders to nothing is kept as well and not tried
// again.
Glyph& glyph_of(Font& font, std::uint32_t code_point) {
    auto found = font.glyphs.find(code_point);
    if (found != font.glyphs.end()) {
        return found->second;
    }
    Glyph& glyph = font.glyphs[code_point];
    freetype_glyph::render(font.sized, code_point, glyph.cells);
    return glyph;
}

// The glyph's picture in this colour: the fill takes the colour, the outline stays black.
int picture_in(Glyph& glyph, std::uint32_t colour) {
    for (const ColouredCopy& copy : glyph.copies) {
        if (copy.colour == colour) {
            return copy.id;
        }
    }
    const std::vector<std::uint8_t>& cells = glyph.cells.cells;
    // Starting from zeros leaves the cells that are neither fill nor outline transparent.
    glyph_rgba.assign(cells.size() * 4, 0);
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] == glyph_raster::kFill) {
            // Each cast keeps the low byte: 0xFF8000 gives 0xFF, 0x80 and 0x00.
            glyph_rgba[i * 4] = static_cast<std::uint8_t>(colour >> 16);
            glyph_rgba[i * 4 + 1] = static_cast<std::uint8_t>(colour >> 8);
            glyph_rgba[i * 4 + 2] = static_cast<std::uint8_t>(colour);
            glyph_rgba[i * 4 + 3] = 255;
        } else if (cells[i] == glyph_raster::kOutline) {
            // Red, green and blue are already 0, so opacity alone makes black.
            glyph_rgba[i * 4 + 3] = 255;
        }
    }
    const int id = canvas_picture::add(glyph_rgba.data(), glyph.cells.width, glyph.cells.height);
    glyph.copies.push_back(ColouredCopy{colour, id});
    return id;
}

Font* create_font(int size, int thickness, bool edged) {
    freetype_glyph::SizedFace sized;
    if (!freetype_glyph::open_sized(library, kFacePath, 0, size, thickness, edged, sized)) {
        return nullptr;
    }
    // The inner braces fill the FontOf base: the opened face, then an empty glyph map.
    return new Font{{sized, {}}};
}

}  // namespace

// Runs from PlatformStart. Both steps are skipped when their result is already there, so starting
// again after PlatformStop keeps the library, the font and its pictures.
bool web_backend::start_text() {
    if (library == nullptr && FT_Init_FreeType(&library) != 0) {
        // Reset so that a later start tries again instead of taking the library as ready.
        library = nullptr;
        return false;
    }
    if (default_font == nullptr) {
        default_font =
            create_font(text_print::kDefaultFont.size, text_print::kDefaultFont.thickness,
                        text_print::kDefaultFont.edged != 0);
    }
    return default_font != nullptr;
}

// Relies on the library that start_text opens; null when the face cannot be opened.
text_print::Font* text_print::make_font(int size, int thickness, bool edged) {
    return create_font(size, thickness, edged);
}

text_print::Font* text_print::default_font() {
    // The leading :: picks the variable; the bare name would mean this function.
    return ::default_font;
}

void text_print::draw_text(Font& font, int x, int y, Color colour, const char* text) {
    walk_text(text, x, y, font.sized.size, [&](std::uint32_t code_point, int pen_x, int line_y) {
        Glyph& glyph = glyph_of(font, code_point);
        // A glyph with no width gets no picture but still returns its advance, so the pen moves
        // on.
        if (glyph.cells.width > 0) {
            canvas_picture::draw_at(picture_in(glyph, colour), pen_x + glyph.cells.left,
                                    line_y + glyph.cells.top);
        }
        return glyph.cells.advance;
    });
}
