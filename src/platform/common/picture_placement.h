// Where a scaled, mirrored and turned picture lands, free of SDL so that the browser's
// backend places every picture on exactly the desktop's pixels.
#pragma once

#include <cmath>

namespace picture_placement {

// One axis of a drawn picture: where its top-left corner lies before turning, how long it
// is drawn, and the turning centre within the drawn rectangle.
struct Axis {
    float start;
    float extent;
    float centre;
};

// Pixel p of the picture lands at anchor + scale * (p - pivot). A negative scale mirrors
// the picture within the drawn rectangle (SDL does it with a flip). Rounded through float,
// as SDL's rectangles are.
inline Axis along_axis(int anchor, int pivot, int size, double scale) {
    const double magnitude = std::fabs(scale);
    const double centre_offset = scale >= 0.0 ? magnitude * pivot : magnitude * (size - pivot);
    return Axis{static_cast<float>(anchor - centre_offset), static_cast<float>(magnitude * size),
                static_cast<float>(centre_offset)};
}

// The whole drawn rectangle of a picture of width x height drawn with its pivot (px, py) at
// (x, y): both axes, and whether each is mirrored.
struct Placement {
    Axis across;
    Axis down;
    bool flip_x;
    bool flip_y;
};

inline Placement place(int x, int y, int px, int py, int width, int height, double scale_x,
                       double scale_y) {
    return Placement{along_axis(x, px, width, scale_x), along_axis(y, py, height, scale_y),
                     scale_x < 0.0, scale_y < 0.0};
}

}  // namespace picture_placement
