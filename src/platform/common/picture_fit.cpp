// Whole-number scaling with bars, and the first window size.
#include "platform/common/picture_fit.h"

#include <cmath>

namespace picture_fit {

Placement place_picture(int output_width, int output_height) {
    Placement placement;
    if (output_width <= 0 || output_height <= 0) {
        return placement;
    }
    const int scale_x = output_width / kPictureWidth;
    const int scale_y = output_height / kPictureHeight;
    // The smaller scale fits both ways: an output 3.5 pictures wide and 2.2 high gives 3 and 2, so
    // 2.
    const int scale = scale_x < scale_y ? scale_x : scale_y;
    if (scale >= 1) {
        placement.scale = scale;
        placement.width = kPictureWidth * scale;
        placement.height = kPictureHeight * scale;
    } else if (output_width * kPictureHeight <= output_height * kPictureWidth) {
        // Narrower than 4:3: the width decides, rounded down so the picture stays inside.
        placement.width = output_width;
        // The product comes before the division, because kPictureHeight / kPictureWidth alone
        // would truncate to 0.
        placement.height = output_width * kPictureHeight / kPictureWidth;
    } else {
        placement.height = output_height;
        placement.width = output_height * kPictureWidth / kPictureHeight;
    }
    // The picture never exceeds the output, so neither bar is negative; 5 spare pixels split into
    // 2 left and 3 right.
    placement.x = (output_width - placement.width) / 2;
    placement.y = (output_height - placement.height) / 2;
    return placement;
}

int window_length_for_scale(int picture_length, int scale, double pixels_per_point) {
    // A ratio of zero or less counts as 1, which also avoids dividing by zero.
    if (pixels_per_point <= 0.0) {
        pixels_per_point = 1.0;
    }
    // For example, 101 pixels at scale 1 and ratio 2 are 50.5, so 51 coordinates.
    return static_cast<int>(std::ceil(picture_length * scale / pixels_per_point));
}

int first_window_scale(int usable_width, int usable_height, const Frame& frame,
                       double pixels_per_point) {
    // No screen is 64 pictures wide; the bound only stops a nonsense ratio looping on.
    constexpr int kLargestScale = 64;
    // Scale 1 is never tested, so it is returned even when its window does not fit.
    int scale = 1;
    for (int next = 2; next <= kLargestScale; ++next) {
        const int width = window_length_for_scale(kPictureWidth, next, pixels_per_point);
        const int height = window_length_for_scale(kPictureHeight, next, pixels_per_point);
        // Both lengths never shrink as the scale grows, so the first scale that overflows either
        // side ends the search and the previous one stands.
        if (width + frame.left + frame.right > usable_width ||
            height + frame.top + frame.bottom > usable_height) {
            return scale;
        }
        scale = next;
    }
    return scale;
}

}  // namespace picture_fit
