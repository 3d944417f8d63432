// Flat-coloured pixel shapes: every edge is a hard pixel edge, nothing is smoothed.
#pragma once

#include <vector>

#include "image.h"

namespace assetgen {

// A filled axis-aligned rectangle.
void fill_rect(Image& image, int x, int y, int w, int h, Rgba colour);
// A filled ellipse: every pixel whose centre lies inside it.
void fill_ellipse(Image& image, double cx, double cy, double rx, double ry, Rgba colour);
// The band between an ellipse and the same ellipse shrunk by thickness.
void fill_ring(Image& image, double cx, double cy, double rx, double ry, double thickness,
               Rgba colour);
// A filled polygon from x, y pairs (even-odd rule on pixel centres).
void fill_polygon(Image& image, const std::vector<double>& points, Rgba colour);
// A line with a square brush of the given thickness.
void draw_line(Image& image, int x1, int y1, int x2, int y2, int thickness, Rgba colour);
// A vertical gradient in `count` flat bands with a checker dither at each step.
void fill_bands(Image& image, int x, int y, int w, int h, int count, Rgba top, Rgba bottom);
// Fills everything below y = base + sum of amplitude·sin(2π(x + phase)/period) terms
// (terms are amplitude, period, phase triples); periods that divide the width tile.
void fill_wave(Image& image, double base, const std::vector<double>& terms, Rgba colour);
// `count` single pixels scattered over a rectangle by a fixed-seed generator.
void speckle(Image& image, unsigned seed, int count, Rgba colour, int x, int y, int w, int h);
// A one-pixel border (eight neighbours) around every opaque pixel.
void outline_opaque(Image& image, Rgba colour);
// The image turned to face the other way.
Image mirrored(const Image& image);

}  // namespace assetgen
