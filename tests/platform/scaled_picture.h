// A test picture whose every pixel is told apart from every other, and the check that a
// screen shows it scaled by a whole number with black bars around it.
#pragma once

#include <functional>
#include <string>

#include "platform_test_support.h"

namespace platform_test {

// The colour of pixel (x, y) of the test picture: x and y can be read back from it, and
// no pixel is black.
Rgb test_picture_colour(int x, int y);

// Writes the 640 x 480 test picture as a PNG in the folder; its path.
std::string write_test_picture(const std::string& folder);

// Reads one pixel of an output.
using PixelReader = std::function<Rgb(int x, int y)>;

// Compares an output of width x height with the test picture drawn at (left, top), each of
// its pixels a scale x scale block, and black everywhere else. Empty when every pixel
// agrees; otherwise the number of pixels that differ and the first of them.
std::string differences_from_scaled_picture(const PixelReader& pixel, int width, int height,
                                            int left, int top, int scale);

}  // namespace platform_test
