/*
 * app_icon chooses a source by divisibility and hands it to scale_nearest, which fills a new image
 * and leaves the source untouched; both refuse bad input by throwing.
 */
#include "app_icons.h"

#include <stdexcept>
#include <string>

namespace assetgen {

Image scale_nearest(const Image& source, int factor) {
    if (factor < 1) {
        throw std::runtime_error("a scale factor is a whole number from 1");
    }
    Image scaled(source.width * factor, source.height * factor);
    for (int y = 0; y < scaled.height; ++y) {
        for (int x = 0; x < scaled.width; ++x) {
            // Integer division sends a run of columns to one source pixel: with factor 3, x = 3, 4
            // and 5 all read column 1.
            scaled.at(x, y) = source.at(x / factor, y / factor);
        }
    }
    return scaled;
}

Image app_icon(int size, const std::vector<const Image*>& sources) {
    const Image* best = nullptr;
    for (const Image* source : sources) {
        // The width becomes a divisor below, so 0 must be refused first.
        if (source->width != source->height || source->width < 1) {
            throw std::runtime_error("an icon picture must be square");
        }
        // For size 48, sources of 32 and 16 give 16, since 48 % 32 is not 0.
        if (size % source->width == 0 && (best == nullptr || source->width > best->width)) {
            best = source;
        }
    }
    if (best == nullptr) {
        throw std::runtime_error("no icon picture scales to " + std::to_string(size) +
                                 " pixels by a whole factor");
    }
    return scale_nearest(*best, size / best->width);
}

}  // namespace assetgen
