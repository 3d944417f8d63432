// Integers of the run that stay inside int whatever state a run starts from. Every state the
// game hands over keeps frame counters, hit points and pixels far from the ends of int; a
// replay from outside may not, and a value that wrapped or a double cast beyond int would be
// undefined behaviour rather than an odd run.
#pragma once

#include <climits>
#include <cmath>

// One more frame; stops at the largest int.
inline void count_up(int& counter) {
    if (counter < INT_MAX) {
        counter += 1;
    }
}

// One less; stops at the smallest int.
inline void count_down(int& counter) {
    if (counter > INT_MIN) {
        counter -= 1;
    }
}

// Far beyond any stage (400 columns of 32 pixels), yet with room for the few pixels a caller
// adds to a pixel.
constexpr double kFarthestPixel = 1 << 30;

// A coordinate's pixel, truncated toward zero; beyond kFarthestPixel it is that bound, and
// a coordinate that is not a number counts as 0.
inline int whole_pixel(double coordinate) {
    if (std::isnan(coordinate)) {
        return 0;
    }
    if (coordinate > kFarthestPixel) {
        return static_cast<int>(kFarthestPixel);
    }
    if (coordinate < -kFarthestPixel) {
        return -static_cast<int>(kFarthestPixel);
    }
    return static_cast<int>(coordinate);
}
