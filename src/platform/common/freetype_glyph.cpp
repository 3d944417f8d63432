#include "platform/common/freetype_glyph.h"

#include FT_OUTLINE_H

#include <cmath>

#include "platform/common/glyph_raster.h"
#include "platform/common/utf8.h"

namespace freetype_glyph {

namespace {

// The stem thickening (26.6 pixels) of a font of this size and thickness 1..10.
FT_Pos embolden_of(int size, int thickness) {
    // Thickness t stands for weight t x 100 and the face has one weight (400), so heavier
    // fonts are emboldened by whole pixels, which keeps unsmoothed stems even.
    const int extra_pixels =
        thickness > 4 ? static_cast<int>(std::lround(size * (thickness - 4) / 80.0)) : 0;
    return static_cast<FT_Pos>(extra_pixels) * 64;
}

}  // namespace

bool open_sized(FT_Library library, const char* path, int index, int size, int thickness,
                bool edged, SizedFace& sized) {
    sized = SizedFace{};
    if (library == nullptr || path == nullptr || size <= 0) {
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, index, &face) != 0) {
        return false;
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) {
        FT_Done_Face(face);
        return false;
    }
    sized.face = face;
    sized.size = size;
    sized.ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    sized.embolden = embolden_of(size, thickness);
    sized.edged = edged;
    return true;
}

const std::vector<std::uint32_t>& warm_up_code_points() {
    static const std::vector<std::uint32_t> code_points = [] {
        static constexpr const char kJapanese[] =
            "\u3000あいえおかがけさしじすそたつづてでなはびぶまめもやよらりるれろを"
            "アイクゴシジスタッテデノポムラリルンー全去度消速！？ＤＭＮＯＰＳＵＷ→";
        std::vector<std::uint32_t> list;
        for (std::uint32_t c = 0x20; c < 0x7F; ++c) {
            list.push_back(c);
        }
        for (int index = 0; kJapanese[index] != '\0';) {
            list.push_back(utf8::next_code_point(kJapanese, &index));
        }
        return list;
    }();
    return code_points;
}

void render(const SizedFace& sized, std::uint32_t code_point, GlyphCells& glyph) {
    glyph = GlyphCells{};
    glyph.advance = sized.size / 2;
    if (FT_Load_Char(sized.face, code_point, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0) {
        return;
    }
    FT_GlyphSlot slot = sized.face->glyph;
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (sized.embolden != 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Only the stems thicken, sideways more than up and down; the advance stays as it
        // is so the characters keep their grid.
        FT_Outline_EmboldenXY(&slot->outline, sized.embolden, sized.embolden / 2);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) {
        return;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = static_cast<int>(bitmap.width);
    const int height = static_cast<int>(bitmap.rows);
    if (width == 0 || height == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        return;
    }
    glyph_raster::unpack_mono(bitmap.buffer, width, height, bitmap.pitch, glyph.cells);
    glyph.left = slot->bitmap_left;
    glyph.top = sized.ascent - slot->bitmap_top;
    glyph.width = width;
    glyph.height = height;
    if (sized.edged) {
        std::vector<std::uint8_t> outlined;
        glyph_raster::add_outline(glyph.cells, width, height, outlined);
        glyph.cells.swap(outlined);
        glyph.left -= 1;
        glyph.top -= 1;
        glyph.width += 2;
        glyph.height += 2;
    }
}

}  // namespace freetype_glyph
