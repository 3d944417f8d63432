/*
 * Keeps the table of made fonts and prints text with them or with the default font. The formatting
 * calls fill one shared buffer, then everything is tinted by the draw state of that moment and
 * passed on to text_print::draw_text. Because the buffer and the table have no lock, these calls
 * must not run on two threads at once.
 */
#include "platform/common/text_print.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/common/draw_state.h"

namespace {

// A handle is an index here. Fonts are only added at the end or cleared all together, so a handle
// keeps its font until forget_fonts.
std::vector<text_print::Font*> fonts;

// Formatting goes into this fixed buffer, so printing allocates nothing; longer texts are
// cut.
char format_buffer[1024];

text_print::Font* font_of(int handle) {
    if (handle < 0 || handle >= static_cast<int>(fonts.size())) {
        return nullptr;
    }
    return fonts[static_cast<size_t>(handle)];
}

void draw_text(text_print::Font* font, int x, int y, Color colour, const char* text) {
    if (font == nullptr || text == nullptr) {
        return;
    }
    text_print::draw_text(*font, x, y, draw_state::tinted_colour(colour, draw_state::current()),
                          text);
}

void draw_formatted(text_print::Font* font, int x, int y, Color colour, const char* format,
                    va_list arguments) {
    if (font == nullptr || format == nullptr) {
        return;
    }
    // Keeps at most 1023 characters and the closing zero.
    std::vsnprintf(format_buffer, sizeof format_buffer, format, arguments);
    draw_text(font, x, y, colour, format_buffer);
}

}  // namespace

void text_print::forget_fonts(void (*destroy)(Font*)) {
    for (Font* font : fonts) {
        if (font != nullptr) {
            destroy(font);
        }
    }
    // Handles start from 0 again, so an old one may name a different font made later.
    fonts.clear();
}

int MakeFont(int size, int thickness, int edged) {
    if (!draw_state::current().started) {
        return -1;
    }
    text_print::Font* font = text_print::make_font(size, thickness, edged != 0);
    if (font == nullptr) {
        return -1;
    }
    fonts.push_back(font);
    return static_cast<int>(fonts.size()) - 1;
}

void PrintText(int x, int y, Color color, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    draw_formatted(text_print::default_font(), x, y, color, format, arguments);
    va_end(arguments);
}

void PrintTextWithFont(int x, int y, Color color, int font, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    draw_formatted(font_of(font), x, y, color, format, arguments);
    va_end(arguments);
}

void PutText(int x, int y, const char* text, Color color) {
    // No formatting here: a '%' is passed on as it stands, and the buffer's limit does not apply.
    draw_text(text_print::default_font(), x, y, color, text);
}
