// Text: the Japanese monospaced gothic face found through fontconfig, rendered unsmoothed
// with FreeType, one cached texture per font and character, so drawing a character seen
// before allocates nothing.
#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdarg>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/asset_prefetch.h"
#include "platform/sdl/backend.h"
#include "platform/common/freetype_glyph.h"
#include "platform/common/glyph_raster.h"
#include "platform/sdl/japanese_face.h"
#include "platform/common/utf8.h"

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

struct Font {
    freetype_glyph::SizedFace sized;
    std::unordered_map<std::uint32_t, Glyph> glyphs;
};

FT_Library library = nullptr;
japanese_face::FaceFile face_file;
std::vector<Font*> fonts;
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
    auto* font = new Font{sized, {}};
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

void draw_text(Font* font, int x, int y, Color color, const char* text) {
    if (font == nullptr || text == nullptr) {
        return;
    }
    const backend::Backend& b = state();
    const Uint8 red = backend::tinted(static_cast<int>(color >> 16 & 0xFF), b.tint[0]);
    const Uint8 green = backend::tinted(static_cast<int>(color >> 8 & 0xFF), b.tint[1]);
    const Uint8 blue = backend::tinted(static_cast<int>(color & 0xFF), b.tint[2]);
    const Uint8 alpha = backend::draw_alpha();
    int pen_x = x;
    int line_y = y;
    for (int index = 0; text[index] != '\0';) {
        const std::uint32_t code_point = utf8::next_code_point(text, &index);
        if (code_point == '\n') {
            pen_x = x;
            line_y += font->sized.size;
            continue;
        }
        const Glyph& glyph = glyph_of(*font, code_point);
        if (glyph.texture != nullptr) {
            SDL_SetTextureColorMod(glyph.texture, red, green, blue);
            SDL_SetTextureAlphaMod(glyph.texture, alpha);
            const SDL_Rect target{pen_x + glyph.left, line_y + glyph.top, glyph.width,
                                  glyph.height};
            SDL_RenderCopy(b.renderer, glyph.texture, nullptr, &target);
        }
        pen_x += glyph.advance;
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

}  // namespace

namespace backend {

bool start_text() {
    if (FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        return false;
    }
    default_font = create_font(backend::kDefaultFont.size, backend::kDefaultFont.thickness,
                               backend::kDefaultFont.edged != 0);
    return default_font != nullptr;
}

void stop_text() {
    for (Font* font : fonts) {
        if (font != nullptr) {
            destroy_font(font);
        }
    }
    fonts.clear();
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

namespace {

// Formats into the one fixed buffer, so printing allocates nothing.
void draw_formatted(Font* font, int x, int y, Color color, const char* format, va_list arguments) {
    if (font == nullptr || format == nullptr) {
        return;
    }
    std::vsnprintf(format_buffer, sizeof format_buffer, format, arguments);
    draw_text(font, x, y, color, format_buffer);
}

}  // namespace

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
