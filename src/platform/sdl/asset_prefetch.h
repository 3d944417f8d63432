// Start-up work done on a second thread while the first opens the window and makes its
// renderer, so the first frame comes sooner: looking up the Japanese face, rendering the
// characters each font starts with, decoding the pictures, and warming the heap the rest of
// start-up fills (heap_warmup.h). What the game gets is exactly what doing the same work
// there and then would give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/freetype_glyph.h"
#include "platform/sdl/japanese_face.h"
#include "platform/common/png_io.h"
#include "platform/platform_window.h"

namespace asset_prefetch {

// Starts, in this order: the face lookup and the starting characters of each font, the
// pictures (full paths), then warming the heap heap_warmup::reserve took. Any earlier
// prefetch is waited for and dropped first. Without a thread nothing is prefetched.
void start(const std::vector<FontRequest>& fonts, const std::vector<std::string>& paths);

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
bool take_picture(const char* path, Picture& picture);

// The face the second thread found, waiting for its lookup. False when there was no lookup
// or it found no face; the caller then looks for itself.
bool take_face(japanese_face::FaceFile& face);

// One starting character of a font, rendered from the face take_face gives.
struct Character {
    std::uint32_t code_point = 0;
    freetype_glyph::GlyphCells cells;
};

// The starting characters (freetype_glyph::warm_up_code_points, in that order) of a font
// made as asked here, waiting for them. False when that font was not prefetched (or was
// taken already) or its face would not open; the caller then renders them itself.
bool take_characters(const FontRequest& font, std::vector<Character>& characters);

// Gives back the heap not yet warmed, waits for the thread and drops everything not taken.
void stop();

}  // namespace asset_prefetch
