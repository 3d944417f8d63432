// The draw state every backend keeps — tint and blend after their clamp — and the colour
// arithmetic on it, so that the desktop and the page clamp and tint alike.
#pragma once

#include "platform/platform.h"

namespace draw_state {

struct DrawState {
    bool started = false;           // between PlatformStart and PlatformStop
    int tint[3] = {255, 255, 255};  // after the clamp
    int blend_mode = 0;             // 0 plain, 1 alpha
    int blend_value = 255;          // opacity in mode 1 after the clamp; 255 in mode 0
};

// The backend's one draw state; each backend defines it.
DrawState& current();

// A channel value held to 0..255.
inline int clamp_channel(int value) {
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// Alpha to draw with under the blend state (255 in plain mode).
inline int draw_alpha(const DrawState& state) {
    return state.blend_mode == 1 ? state.blend_value : 255;
}

// A colour channel multiplied by a tint channel, in integer arithmetic.
inline int tinted(int channel_value, int tint_channel) {
    return channel_value * tint_channel / 255;
}

// The colour 0xRRGGBB under the state's tint.
inline Color tinted_colour(Color colour, const DrawState& state) {
    return static_cast<Color>(tinted(static_cast<int>(colour >> 16 & 0xFF), state.tint[0])) << 16 |
           static_cast<Color>(tinted(static_cast<int>(colour >> 8 & 0xFF), state.tint[1])) << 8 |
           static_cast<Color>(tinted(static_cast<int>(colour & 0xFF), state.tint[2]));
}

}  // namespace draw_state
