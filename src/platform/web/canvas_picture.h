// Pictures on the page's canvas for the other parts of the browser backend: the text draws
// its coloured glyphs through these.
#pragma once

#include <cstdint>

namespace canvas_picture {

// A canvas picture of RGBA bytes, row by row; its id on the page.
int add(const std::uint8_t* rgba, int width, int height);

// Draws the picture unscaled at (x, y) with the current blend opacity.
void draw_at(int id, int x, int y);

}  // namespace canvas_picture
