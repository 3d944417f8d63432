/*
 * Draws the basic shapes, gradients and effects that picture scripts ask for. The fill functions
 * decide which pixels belong to a shape and leave the painting to Image::plot, so they may run
 * past the edges and still obey wrap, clip and alpha. Ellipses, rings and polygons test pixel
 * centres, which is where the 0.5 terms come from. outline_opaque and mirrored work on stored
 * pixels directly instead.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Moves from a to b in whole steps: 0 to 100 at step 1 of 3 gives 33. With steps 0, as for a
// single band, it returns a and avoids the division.
Rgba lerp(Rgba a, Rgba b, int step, int steps) {
    auto mix = [&](int x, int y) {
        return static_cast<uint8_t>(steps == 0 ? x : x + (y - x) * step / steps);
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}
}  // namespace

void fill_rect(Image& image, int x, int y, int w, int h, Rgba colour) {
    for (int py = y; py < y + h; ++py) {
        for (int px = x; px < x + w; ++px) {
            image.plot(px, py, colour);
        }
    }
}

void fill_ellipse(Image& image, double cx, double cy, double rx, double ry, Rgba colour) {
    for (int py = static_cast<int>(std::floor(cy - ry)); py <= cy + ry; ++py) {
        for (int px = static_cast<int>(std::floor(cx - rx)); px <= cx + rx; ++px) {
            // Measuring at the pixel centre makes a disc with centre 8 and radius 8 cover columns
            // 0 to 15, exactly 16 wide.
            double u = (px + 0.5 - cx) / rx, v = (py + 0.5 - cy) / ry;
            if (u * u + v * v <= 1.0) {
                image.plot(px, py, colour);
            }
        }
    }
}

void fill_ring(Image& image, double cx, double cy, double rx, double ry, double thickness,
               Rgba colour) {
    double irx = rx - thickness, iry = ry - thickness;
    for (int py = static_cast<int>(std::floor(cy - ry)); py <= cy + ry; ++py) {
        for (int px = static_cast<int>(std::floor(cx - rx)); px <= cx + rx; ++px) {
            double u = (px + 0.5 - cx) / rx, v = (py + 0.5 - cy) / ry;
            double iu = (px + 0.5 - cx) / irx, iv = (py + 0.5 - cy) / iry;
            // Once the thickness reaches a radius there is no hole, and the ring becomes a full
            // ellipse; testing irx and iry first keeps the meaningless iu and iv out of the
            // result.
            if (u * u + v * v <= 1.0 && (irx <= 0 || iry <= 0 || iu * iu + iv * iv > 1.0)) {
                image.plot(px, py, colour);
            }
        }
    }
}

// Scanline fill with the even-odd rule, so a region covered twice by the outline stays empty.
// Points are x y pairs, the last joins the first, and a lone trailing number is ignored.
void fill_polygon(Image& image, const std::vector<double>& points, Rgba colour) {
    size_t n = points.size() / 2;
    if (n < 3) {
        return;
    }
    double top = points[1], bottom = points[1];
    for (size_t i = 0; i < n; ++i) {
        top = std::min(top, points[2 * i + 1]);
        bottom = std::max(bottom, points[2 * i + 1]);
    }
    for (int py = static_cast<int>(std::floor(top)); py <= bottom; ++py) {
        double sy = py + 0.5;
        std::vector<double> crossings;
        for (size_t i = 0; i < n; ++i) {
            double x1 = points[2 * i], y1 = points[2 * i + 1];
            double x2 = points[2 * ((i + 1) % n)], y2 = points[2 * ((i + 1) % n) + 1];
            // Each edge includes its upper end and excludes its lower one. A corner on the
            // scanline is thus not counted twice where an edge continues, crossings come in pairs,
            // and level edges drop out before the division by y2 - y1.
            if ((y1 <= sy && y2 > sy) || (y2 <= sy && y1 > sy)) {
                crossings.push_back(x1 + (sy - y1) * (x2 - x1) / (y2 - y1));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Takes centres from the left crossing up to but not including the right one: 2.0 and
            // 5.0 fill columns 2, 3 and 4. Shapes sharing an edge do not both paint its pixels.
            for (int px = static_cast<int>(std::ceil(crossings[k] - 0.5));
                 px + 0.5 < crossings[k + 1]; ++px) {
                image.plot(px, py, colour);
            }
        }
    }
}

// Bresenham's line with a square brush at each step; dy is kept negative so one error term serves
// both axes. Both end points are painted, and equal ends give one square.
void draw_line(Image& image, int x1, int y1, int x2, int y2, int thickness, Rgba colour) {
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    // Thickness 3 reaches one pixel to each side; an even 4 reaches two left and one right.
    int half = thickness / 2;
    while (true) {
        fill_rect(image, x1 - half, y1 - half, thickness, thickness, colour);
        if (x1 == x2 && y1 == y2) {
            break;
        }
        // Taken once before both tests, so a step can be diagonal: from (0,0) to (2,1) the error
        // starts at 1, and the line visits (1,1), then (2,1).
        int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

void fill_bands(Image& image, int x, int y, int w, int h, int count, Rgba top, Rgba bottom) {
    for (int row = 0; row < h; ++row) {
        // With h 12 and count 3, rows 0 to 3 are band 0 and next_start is 4, so rows 2 and 3 are
        // checkered with the next colour. In the last band next equals here, so its checker does
        // not show.
        int band = row * count / h;
        int next_start = (band + 1) * h / count;
        Rgba here = lerp(top, bottom, band, count - 1);
        Rgba next = lerp(top, bottom, std::min(band + 1, count - 1), count - 1);
        for (int col = 0; col < w; ++col) {
            bool dither = next_start - row <= 2 && ((col + row) % 2 == 0);
            image.plot(x + col, y + row, dither ? next : here);
        }
    }
}

// Fills each column from the wave down to the bottom edge. Since y grows downward, a positive sum
// lowers the surface: base 100 with the term 8 64 0 gives 108 at column 16.
void fill_wave(Image& image, double base, const std::vector<double>& terms, Rgba colour) {
    for (int px = 0; px < image.width; ++px) {
        double height = base;
        for (size_t i = 0; i + 2 < terms.size(); i += 3) {
            height += terms[i] * std::sin(2.0 * kPi * (px + terms[i + 2]) / terms[i + 1]);
        }
        for (int py = static_cast<int>(std::lround(height)); py < image.height; ++py) {
            image.plot(px, py, colour);
        }
    }
}

void speckle(Image& image, unsigned seed, int count, Rgba colour, int x, int y, int w, int h) {
    // Unsigned arithmetic wraps in a defined way, so the same seed gives the same dots on every
    // run.
    uint32_t state = seed * 2654435761u + 1u;
    auto next = [&]() {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat soonest, so they are dropped.
        return state >> 8;
    };
    for (int i = 0; i < count; ++i) {
        // w and h are divisors here and must not be 0. Drawing x and y in separate statements
        // fixes their order.
        int px = x + static_cast<int>(next() % static_cast<uint32_t>(w));
        int py = y + static_cast<int>(next() % static_cast<uint32_t>(h));
        image.plot(px, py, colour);
    }
}

void outline_opaque(Image& image, Rgba colour) {
    // Neighbours are read from this copy; otherwise fresh outline pixels would count as picture
    // and the line would spread.
    Image before = image;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (before.at(x, y).a != 0) {
                continue;
            }
            bool touches = false;
            for (int dy = -1; dy <= 1 && !touches; ++dy) {
                for (int dx = -1; dx <= 1 && !touches; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (image.wrap_x) {
                        // Adding the width first turns -1 into the last column instead of a
                        // negative remainder.
                        nx = (nx + image.width) % image.width;
                    }
                    // Only fully opaque neighbours count, so soft edges cause no outline of their
                    // own.
                    touches = nx >= 0 && ny >= 0 && nx < image.width && ny < image.height &&
                              before.at(nx, ny).a == 255;
                }
            }
            if (touches) {
                // Written directly, so the clip rectangle does not limit the outline.
                image.at(x, y) = colour;
            }
        }
    }
}

// Only size and pixels carry over; wrap and clip start at their defaults. At width 4, column 0
// lands in column 3.
Image mirrored(const Image& image) {
    Image out(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            out.at(image.width - 1 - x, y) = image.at(x, y);
        }
    }
    return out;
}

}  // namespace assetgen
