// Crisp (unsmoothed) text from the system's Japanese gothic face.
#pragma once

#include <string>

#include "image.h"

namespace assetgen {

// How a line of text is set.
struct TextStyle {
    int size = 16;          // pixel height of the em square
    int weight = 0;         // extra emboldening in 1/64 pixel steps (0 = regular)
    int pixel = 1;          // each font pixel becomes pixel × pixel canvas pixels
    Rgba colour{};          // fill
    Rgba outline{};         // outline colour; alpha 0 for none
    int outline_width = 0;  // outline thickness in canvas pixels
    Rgba shadow{};          // drop shadow colour; alpha 0 for none
    int shadow_offset = 0;  // shadow offset down and right, canvas pixels
};

// Draws UTF-8 text with its top-left at (x, y); returns the advance width in pixels.
int draw_text(Image& image, int x, int y, const std::string& utf8, const TextStyle& style);

// The width that draw_text would advance, without drawing.
int measure_text(const std::string& utf8, const TextStyle& style);

}  // namespace assetgen
