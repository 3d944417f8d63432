// A rectangle of the draw area asked for by its corners, held inside the draw area: what the
// screenshot of either backend saves.
#pragma once

#include "platform/platform.h"

struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The part of (x1, y1)-(x2, y2) inside the draw area; false when nothing of it is.
inline bool clip_to_screen(int x1, int y1, int x2, int y2, ScreenArea& area) {
    x1 = x1 < 0 ? 0 : x1;
    y1 = y1 < 0 ? 0 : y1;
    x2 = x2 > kScreenWidth ? kScreenWidth : x2;
    y2 = y2 > kScreenHeight ? kScreenHeight : y2;
    if (x2 <= x1 || y2 <= y1) {
        return false;
    }
    area = ScreenArea{x1, y1, x2 - x1, y2 - y1};
    return true;
}
