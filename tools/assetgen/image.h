// RGBA canvases, the palette that every picture shares, and PNG output.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

// One straight (not premultiplied) RGBA colour.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// A picture being drawn: width × height pixels, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
    // When set, drawing wraps around the left and right edges (for bands that tile).
    bool wrap_x = false;
    // Drawing outside this rectangle is dropped (x, y, width, height); the whole image
    // when the width is 0.
    int clip_x = 0, clip_y = 0, clip_w = 0, clip_h = 0;

    Image() = default;
    Image(int w, int h, Rgba fill = {});
    // Pixel access without bounds checks.
    Rgba& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Paints one pixel over what is there, honouring wrap_x and clipping.
    void plot(int x, int y, Rgba colour);
    // Copies another image's opaque pixels onto this one with an integer scale.
    void stamp(const Image& sprite, int x, int y, int scale);
};

// Named colours and single-character keys of the shared palette.
struct Palette {
    std::map<std::string, Rgba> by_name;
    std::map<char, Rgba> by_key;
    // Reads "KEY RRGGBB[AA] NAME" lines; throws on a malformed line.
    void load(const std::string& path);
    // A palette name, or #RRGGBB / #RRGGBBAA; throws when unknown.
    Rgba colour(const std::string& text) const;
};

// Writes an 8-bit RGBA PNG; the same image always gives the same bytes.
void write_png(const Image& image, const std::string& path);

// Reads a whole text file; throws when it cannot be opened.
std::string read_file(const std::string& path);

}  // namespace assetgen
