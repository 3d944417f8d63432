/*
 * Draws text as hard-edged blocks. layout turns the UTF-8 into code points, has render_glyph make
 * a one-bit glyph for each, and merges them into one Coverage grid in font pixels; draw_text then
 * scales that grid onto the image, while measure_text uses only its width. The FreeType face is
 * opened once and shared, and its pixel size is state left by the last caller, so code that reads
 * metrics or loads glyphs sets the size first.
 */
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <stdexcept>
#include <vector>

#include "platform/sdl/japanese_face.h"
#include "platform/common/utf8.h"

namespace assetgen {

namespace {

// The face is found once per run, by the lookup the game makes for its own text.
FT_Face open_face() {
    static FT_Library library = nullptr;
    static FT_Face face = nullptr;
    if (face) {
        return face;
    }
    if (FT_Init_FreeType(&library) != 0) {
        throw std::runtime_error("FreeType did not start");
    }
    japanese_face::FaceFile file;
    if (!japanese_face::find(file)) {
        throw std::runtime_error("no Japanese font found");
    }
    if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) {
        throw std::runtime_error("cannot open font face");
    }
    return face;
}

// Bad bytes read as the game reads them, one U+FFFD each.
std::vector<char32_t> decode_utf8(const std::string& text) {
    std::vector<char32_t> out;
    for (int index = 0; text.c_str()[index] != '\0';) {
        out.push_back(utf8::next_code_point(text.c_str(), &index));
    }
    return out;
}

// A glyph's one-bit coverage on the font's own pixel grid.
struct Glyph {
    // left counts columns from the pen to the bitmap, and top counts rows from the baseline up to
    // its first row.
    int left = 0, top = 0, width = 0, rows = 0, advance = 0;
    std::vector<uint8_t> bits;
};

Glyph render_glyph(char32_t code, const TextStyle& style) {
    FT_Face face = open_face();
    FT_Set_Pixel_Sizes(face, 0, style.size);
    if (FT_Load_Char(face, code, FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
        // A character that fails to load becomes an empty glyph with no advance, so it vanishes
        // without stopping the line.
        return {};
    }
    // The load above leaves the outline unrendered so that it can be thickened here; a glyph
    // stored as a bitmap has no outline and keeps its weight.
    if (style.weight > 0 && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline_EmboldenXY(&face->glyph->outline, style.weight, style.weight);
    }
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    Glyph glyph;
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    // The advance is in 1/64 pixels and is rounded up: 640 plus weight 32 gives 735 >> 6 = 11.
    glyph.advance = static_cast<int>((face->glyph->advance.x + style.weight + 63) >> 6);
    glyph.bits.assign(static_cast<size_t>(glyph.width) * glyph.rows, 0);
    for (int row = 0; row < glyph.rows; ++row) {
        // Rows are pitch bytes apart, with eight pixels to a byte and the leftmost in the high
        // bit: column 10 is bit 5 of byte 1.
        const uint8_t* line = bitmap.buffer + row * bitmap.pitch;
        for (int col = 0; col < glyph.width; ++col) {
            glyph.bits[row * glyph.width + col] = (line[col >> 3] >> (7 - (col & 7))) & 1;
        }
    }
    return glyph;
}

// Coverage of the whole line on the font grid, with the baseline at the face's ascender.
struct Coverage {
    int width = 0, height = 0;
    std::vector<uint8_t> bits;
};

Coverage layout(const std::string& utf8, const TextStyle& style) {
    FT_Face face = open_face();
    FT_Set_Pixel_Sizes(face, 0, style.size);
    int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    std::vector<std::pair<int, Glyph>> placed;
    int pen = 0;
    for (char32_t code : decode_utf8(utf8)) {
        Glyph glyph = render_glyph(code, style);
        placed.emplace_back(pen, glyph);
        pen += glyph.advance;
    }
    Coverage cover;
    // Two spare columns hold glyphs that reach past the last advance, and callers subtract them
    // again. Pixels outside the grid are dropped below.
    cover.width = pen + 2;
    cover.height = style.size + 4;
    cover.bits.assign(static_cast<size_t>(cover.width) * cover.height, 0);
    for (const auto& [origin, glyph] : placed) {
        for (int row = 0; row < glyph.rows; ++row) {
            for (int col = 0; col < glyph.width; ++col) {
                int x = origin + glyph.left + col;
                // With ascender 14, a glyph whose top is 12 starts at row 2.
                int y = ascender - glyph.top + row;
                if (glyph.bits[row * glyph.width + col] && x >= 0 && y >= 0 && x < cover.width &&
                    y < cover.height) {
                    cover.bits[y * cover.width + x] = 1;
                }
            }
        }
    }
    return cover;
}

}  // namespace

// Covers the advance only; outline and shadow can reach beyond it.
int measure_text(const std::string& utf8, const TextStyle& style) {
    return (layout(utf8, style).width - 2) * style.pixel;
}

int draw_text(Image& image, int x, int y, const std::string& utf8, const TextStyle& style) {
    Coverage cover = layout(utf8, style);
    int p = style.pixel;
    auto paint = [&](int dx, int dy, Rgba colour) {
        for (int cy = 0; cy < cover.height; ++cy) {
            for (int cx = 0; cx < cover.width; ++cx) {
                if (!cover.bits[cy * cover.width + cx]) {
                    continue;
                }
                // With x 10 and p 3, font column 5 covers canvas columns 25 to 27; dx and dy shift
                // that by canvas pixels and are not scaled.
                for (int py = 0; py < p; ++py) {
                    for (int px = 0; px < p; ++px) {
                        image.plot(x + cx * p + px + dx, y + cy * p + py + dy, colour);
                    }
                }
            }
        }
    };
    int o = style.outline_width;
    // The shadow is spread by the outline width too, even when no outline is drawn, and is painted
    // first so that outline and fill go over it.
    if (style.shadow.a != 0) {
        for (int dy = -o; dy <= o; ++dy) {
            for (int dx = -o; dx <= o; ++dx) {
                paint(dx + style.shadow_offset, dy + style.shadow_offset, style.shadow);
            }
        }
    }
    if (style.outline.a != 0) {
        // A square brush: every pixel within o in both directions, so diagonals are closed.
        for (int dy = -o; dy <= o; ++dy) {
            for (int dx = -o; dx <= o; ++dx) {
                paint(dx, dy, style.outline);
            }
        }
    }
    paint(0, 0, style.colour);
    return (cover.width - 2) * p;
}

}  // namespace assetgen
