// Text: the Japanese monospaced gothic face found through fontconfig, rendered unsmoothed
// with FreeType, one cached texture per font and character, so drawing a character seen
// before allocates nothing.
#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/common/freetype_glyph.h"
#include "platform/common/glyph_raster.h"
#include "platform/common/text_print.h"
#include "platform/platform.h"
#include "platform/sdl/asset_prefetch.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/japanese_face.h"

using backend::state;

namespace {

struct Glyph {
    SDL_Texture* texture;  // null for a character that draws nothing (a space)
    int left;              // from the pen to the texture's left edge
    int top;               // from the top of the line to the texture's top edge
    int width;
    int height;
    int advance;
};

}  // namespace

struct text_print::Font : text_print::FontOf<Glyph> {};

namespace {

using text_print::Font;

FT_Library library = nullptr;
japanese_face::FaceFile face_file;
Font* default_font = nullptr;

// Looked up once, when the first font is made (by the second thread, when it was asked
// ahead); a failed lookup is tried again by the next.
bool find_face() {
    return !face_file.path.empty() || asset_prefetch::take_face(face_file) ||
           japanese_face::find(face_file);
}

void make_texture(Glyph& glyph, const std::vector<std::uint8_t>& cells) {
    std::vector<Uint32> pixels(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        // White takes the text colour through the colour mod; the outline stays black.
        pixels[i] = cells[i] == glyph_raster::kFill      ? 0xFFFFFFFFu
                    : cells[i] == glyph_raster::kOutline ? 0xFF000000u
                                                         : 0u;
    }
    glyph.texture = SDL_CreateTexture(state().renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STATIC, glyph.width, glyph.height);
    if (glyph.texture == nullptr) {
        return;
    }
    SDL_UpdateTexture(glyph.texture, nullptr, pixels.data(), glyph.width * 4);
    SDL_SetTextureBlendMode(glyph.texture, SDL_BLENDMODE_BLEND);
}

Glyph glyph_from(const freetype_glyph::GlyphCells& cells) {
    Glyph glyph{nullptr, cells.left, cells.top, cells.width, cells.height, cells.advance};
    if (cells.width > 0) {
        make_texture(glyph, cells.cells);
    }
    return glyph;
}

Glyph render_glyph(Font& font, std::uint32_t code_point) {
    freetype_glyph::GlyphCells cells;
    freetype_glyph::render(font.sized, code_point, cells);
    return glyph_from(cells);
}

const Glyph& glyph_of(Font& font, std::uint32_t code_point) {
    auto found = font.glyphs.find(code_point);
    if (found != font.glyphs.end()) {
        return found->second;
    }
    return font.glyphs.emplace(code_point, render_glyph(font, code_point)).first->second;
}

// Every font starts with the characters the game's texts use, rendered by the second thread
// when they were asked for ahead.
void warm_up(Font& font, int thickness) {
    std::vector<asset_prefetch::Character> characters;
    if (asset_prefetch::take_characters(FontRequest{font.sized.size, thickness, font.sized.edged},
                                        characters)) {
        for (const asset_prefetch::Character& character : characters) {
            font.glyphs.emplace(character.code_point, glyph_from(character.cells));
        }
        return;
    }
    for (std::uint32_t code_point : freetype_glyph::warm_up_code_points()) {
        glyph_of(font, code_point);
    }
}

Font* create_font(int size, int thickness, bool edged) {
    if (library == nullptr || size <= 0 || !find_face()) {
        return nullptr;
    }
    freetype_glyph::SizedFace sized;
    if (!freetype_glyph::open_sized(library, face_file.path.c_str(), face_file.index, size,
                                    thickness, edged, sized)) {
        return nullptr;
    }
    auto* font = new Font{{sized, {}}};
    warm_up(*font, thickness);
    return font;
}

void destroy_font(Font* font) {
    for (auto& entry : font->glyphs) {
        if (entry.second.texture != nullptr) {
            SDL_DestroyTexture(entry.second.texture);
        }
    }
    FT_Done_Face(font->sized.face);
    delete font;
}

}  // namespace

namespace backend {

bool start_text() {
    if (FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        return false;
    }
    default_font = create_font(text_print::kDefaultFont.size, text_print::kDefaultFont.thickness,
                               text_print::kDefaultFont.edged != 0);
    return default_font != nullptr;
}

void stop_text() {
    text_print::forget_fonts(destroy_font);
    if (default_font != nullptr) {
        destroy_font(default_font);
        default_font = nullptr;
    }
    if (library != nullptr) {
        FT_Done_FreeType(library);
        library = nullptr;
    }
}

}  // namespace backend

text_print::Font* text_print::make_font(int size, int thickness, bool edged) {
    return create_font(size, thickness, edged);
}

text_print::Font* text_print::default_font() {
    return ::default_font;
}

void text_print::draw_text(Font& font, int x, int y, Color colour, const char* text) {
    const backend::Backend& b = state();
    const Uint8 alpha = static_cast<Uint8>(draw_state::draw_alpha(b));
    walk_text(text, x, y, font.sized.size, [&](std::uint32_t code_point, int pen_x, int line_y) {
        const Glyph& glyph = glyph_of(font, code_point);
        if (glyph.texture != nullptr) {
            SDL_SetTextureColorMod(glyph.texture, static_cast<Uint8>(colour >> 16),
                                   static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour));
            SDL_SetTextureAlphaMod(glyph.texture, alpha);
            const SDL_Rect target{pen_x + glyph.left, line_y + glyph.top, glyph.width,
                                  glyph.height};
            SDL_RenderCopy(b.renderer, glyph.texture, nullptr, &target);
        }
        return glyph.advance;
    });
}
