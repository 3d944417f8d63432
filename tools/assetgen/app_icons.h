// The program's icons for desktop menus and launchers, one per size of the hicolor theme.
// Pixel art stays crisp only under whole-number nearest-neighbour scaling, so every size is
// a hand-drawn icon picture blown up by a whole factor, each pixel a solid square.
#pragma once

#include <vector>

#include "image.h"

namespace assetgen {

// The sizes (square, in pixels) installed under share/icons/hicolor.
constexpr int kAppIconSizes[] = {16, 32, 48, 64, 128, 256};

// Every pixel of `source` becomes a factor x factor square of the same colour and alpha.
Image scale_nearest(const Image& source, int factor);

// The icon of `size`: the square source with the largest side that divides `size`, scaled
// by the whole factor that fills it. Throws when no source fits that way.
Image app_icon(int size, const std::vector<const Image*>& sources);

}  // namespace assetgen
