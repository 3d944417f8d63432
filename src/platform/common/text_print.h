// What a backend gives the shared text front (MakeFont, PrintText, PrintTextWithFont and
// PutText, in text_print.cpp): its fonts and its drawing of one character. The walk along a
// text — lines, pen and advance — is here once, for every backend.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/common/freetype_glyph.h"
#include "platform/common/utf8.h"
#include "platform/platform.h"
#include "platform/platform_window.h"

namespace text_print {

// The font PrintText and PutText draw with, made when the text part starts.
constexpr FontRequest kDefaultFont{16, 6, 0};

// A backend's font; each backend defines it as a FontOf its own glyphs.
struct Font;

// A font's sized face and the characters rendered in it so far, each made once.
template <class Glyph>
struct FontOf {
    freetype_glyph::SizedFace sized;
    std::unordered_map<std::uint32_t, Glyph> glyphs;
};

// Made by the backend; null when it cannot. Only called between PlatformStart and
// PlatformStop.
Font* make_font(int size, int thickness, bool edged);
// The font PrintText and PutText draw with; null before the text part started.
Font* default_font();
// Draws the text in the colour, already tinted, at (x, y): the top-left of the first line.
void draw_text(Font& font, int x, int y, Color colour, const char* text);

// Hands every font MakeFont made to destroy and forgets them; for the backend's stop.
void forget_fonts(void (*destroy)(Font*));

// Walks the text's characters: draw(code_point, pen_x, line_y) draws one and returns its
// advance; a newline goes back to x, one line_height down.
template <class DrawCharacter>
void walk_text(const char* text, int x, int y, int line_height, DrawCharacter&& draw) {
    int pen_x = x;
    int line_y = y;
    for (int index = 0; text[index] != '\0';) {
        const std::uint32_t code_point = utf8::next_code_point(text, &index);
        if (code_point == '\n') {
            pen_x = x;
            line_y += line_height;
            continue;
        }
        pen_x += draw(code_point, pen_x, line_y);
    }
}

}  // namespace text_print
