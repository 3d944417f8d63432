// Text: the IPA Gothic face the page ships, rendered by FreeType with the desktop's own
// glyph code, each character drawn as a canvas picture per colour, made once.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdarg>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "platform/common/freetype_glyph.h"
#include "platform/common/glyph_raster.h"
#include "platform/common/utf8.h"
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

struct Glyph {
    freetype_glyph::GlyphCells cells;
    std::vector<ColouredCopy> copies;
};

struct Font {
    freetype_glyph::SizedFace sized;
    std::unordered_map<std::uint32_t, Glyph> glyphs;
};

FT_Library library = nullptr;
std::vector<Font*> fonts;
Font* default_font = nullptr;
std::vector<std::uint8_t> glyph_rgba;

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
    glyph_rgba.assign(cells.size() * 4, 0);
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] == glyph_raster::kFill) {
            glyph_rgba[i * 4] = static_cast<std::uint8_t>(colour >> 16);
            glyph_rgba[i * 4 + 1] = static_cast<std::uint8_t>(colour >> 8);
            glyph_rgba[i * 4 + 2] = static_cast<std::uint8_t>(colour);
            glyph_rgba[i * 4 + 3] = 255;
        } else if (cells[i] == glyph_raster::kOutline) {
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
    return new Font{sized, {}};
}

void draw_text(Font* font, int x, int y, Color color, const char* text) {
    if (font == nullptr || text == nullptr) {
        return;
    }
    const int* tint = state().tint;
    const std::uint32_t colour =
        static_cast<std::uint32_t>(
            web_backend::tinted(static_cast<int>(color >> 16 & 0xFF), tint[0]))
            << 16 |
        static_cast<std::uint32_t>(
            web_backend::tinted(static_cast<int>(color >> 8 & 0xFF), tint[1]))
            << 8 |
        static_cast<std::uint32_t>(web_backend::tinted(static_cast<int>(color & 0xFF), tint[2]));
    int pen_x = x;
    int line_y = y;
    for (int index = 0; text[index] != '\0';) {
        const std::uint32_t code_point = utf8::next_code_point(text, &index);
        if (code_point == '\n') {
            pen_x = x;
            line_y += font->sized.size;
            continue;
        }
        Glyph& glyph = glyph_of(*font, code_point);
        if (glyph.cells.width > 0) {
            canvas_picture::draw_at(picture_in(glyph, colour), pen_x + glyph.cells.left,
                                    line_y + glyph.cells.top);
        }
        pen_x += glyph.cells.advance;
    }
}

Font* font_of(int handle) {
    if (handle < 0 || handle >= static_cast<int>(fonts.size())) {
        return nullptr;
    }
    return fonts[static_cast<size_t>(handle)];
}

// Formatting goes into this fixed buffer; longer texts are cut.
char format_buffer[1024];

void draw_formatted(Font* font, int x, int y, Color color, const char* format, va_list arguments) {
    if (font == nullptr || format == nullptr) {
        return;
    }
    std::vsnprintf(format_buffer, sizeof format_buffer, format, arguments);
    draw_text(font, x, y, color, format_buffer);
}

}  // namespace

bool web_backend::start_text() {
    if (library == nullptr && FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        return false;
    }
    if (default_font == nullptr) {
        default_font = create_font(16, 6, false);
    }
    return default_font != nullptr;
}

int MakeFont(int size, int thickness, int edged) {
    if (!state().started) {
        return -1;
    }
    Font* font = create_font(size, thickness, edged != 0);
    if (font == nullptr) {
        return -1;
    }
    fonts.push_back(font);
    return static_cast<int>(fonts.size()) - 1;
}

void PrintText(int x, int y, Color color, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    draw_formatted(default_font, x, y, color, format, arguments);
    va_end(arguments);
}

void PrintTextWithFont(int x, int y, Color color, int font, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    draw_formatted(font_of(font), x, y, color, format, arguments);
    va_end(arguments);
}

void PutText(int x, int y, const char* text, Color color) {
    draw_text(default_font, x, y, color, text);
}
