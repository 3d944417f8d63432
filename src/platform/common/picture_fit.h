// The arithmetic of showing the game's picture on a screen of any size, apart from SDL so
// it can be checked alone: where the picture lands in the window, and how big the window
// opens the first time.
#pragma once

#include "platform/platform.h"

namespace picture_fit {

// The picture's own size in pixels.
constexpr int kPictureWidth = kScreenWidth;
constexpr int kPictureHeight = kScreenHeight;

// Where the picture is drawn in an output of some size, in output pixels; the rest is bars.
struct Placement {
    int x = 0;       // left edge: the width of the left bar
    int y = 0;       // top edge: the height of the top bar
    int width = 0;   // the picture's width on the output
    int height = 0;  // the picture's height on the output
    int scale = 0;   // whole-number scale, or 0 when the output is too small and it shrinks
};

// The largest whole-number scale that fits, centred; an output smaller than the picture
// gets it shrunk to fit, still 4:3. A left or top bar takes the smaller half of an odd
// remainder. An empty output gets an empty placement.
Placement place_picture(int output_width, int output_height);

// The window frame the window manager adds around the client area, in window coordinates.
struct Frame {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// The largest whole-number scale whose window, frame included, fits in the usable area
// (window coordinates), never below 1. pixels_per_point is how many output pixels a window
// coordinate holds (2 on a doubled high-DPI display), so the scale counts real pixels.
int first_window_scale(int usable_width, int usable_height, const Frame& frame,
                       double pixels_per_point);

// The client size, in window coordinates, that shows the picture at this whole-number
// scale: rounded up, so the output is never a pixel short of the scale.
int window_length_for_scale(int picture_length, int scale, double pixels_per_point);

}  // namespace picture_fit
