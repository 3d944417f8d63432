// Reads a PNG file back for the tests of screenshots and the runner's shots: its header as
// stored and its RGB pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngFile {
    int width = 0;
    int height = 0;
    int bit_depth = 0;
    int color_type = 0;             // PNG_COLOR_TYPE_RGB is 2
    int interlace = 0;              // 0: not interlaced
    std::vector<std::uint8_t> rgb;  // width * height RGB triples when color_type is RGB, 8-bit
};

// False with a message when the file is missing or not a readable PNG.
bool read_png(const std::string& path, PngFile& png, std::string& error);
