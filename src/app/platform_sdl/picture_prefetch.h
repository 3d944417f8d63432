// Decoding the game's pictures on a second thread while the window, its renderer and the
// fonts are being set up on the first, so the first frame comes sooner. The result of
// LoadImageFile is exactly what decoding it there and then would give.
#pragma once

#include <cstdint>
#include <vector>

#include "app/platform_sdl/png_io.h"

namespace picture_prefetch {

// Starts decoding the files (full paths) in order on a thread of its own. Any earlier
// prefetch is ended first. Without a thread nothing is prefetched.
void start(const std::vector<const char*>& paths);

// A picture as the second thread leaves it.
struct Picture {
    bool decoded = false;  // read under the default limits
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    // ARGB8888 pixels when no pixel is translucent (opaque_argb's result); empty otherwise.
    std::vector<std::uint32_t> opaque;
};

// RGBA bytes as ARGB8888 pixels into argb; false, leaving argb empty, when any pixel is
// translucent. The same conversion whichever thread makes it.
bool opaque_argb(const std::vector<std::uint8_t>& rgba, std::vector<std::uint32_t>& argb);

// The picture at path if it was prefetched: waits for its decode and moves it out. False
// when path was not prefetched (or was taken already); the caller then decodes it itself.
bool take(const char* path, Picture& picture);

// Waits for the thread and drops every picture not taken.
void stop();

}  // namespace picture_prefetch
