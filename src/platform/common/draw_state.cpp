/*
 * Packs colours and stores blend and tint in the one state that draw_state::current() returns,
 * each value held to 0..255 first because the header's tint and alpha arithmetic does not clamp
 * again.
 */
#include "platform/common/draw_state.h"

using draw_state::clamp_channel;

Color MakeColor(int r, int g, int b) {
    return static_cast<Color>(clamp_channel(r)) << 16 | static_cast<Color>(clamp_channel(g)) << 8 |
           static_cast<Color>(clamp_channel(b));
}

void SetBlend(int mode, int value) {
    draw_state::DrawState& state = draw_state::current();
    // Any mode other than 1 becomes plain 0, and its value is dropped for 255.
    state.blend_mode = mode == 1 ? 1 : 0;
    state.blend_value = mode == 1 ? clamp_channel(value) : 255;
}

void SetTint(int r, int g, int b) {
    draw_state::DrawState& state = draw_state::current();
    state.tint[0] = clamp_channel(r);
    state.tint[1] = clamp_channel(g);
    state.tint[2] = clamp_channel(b);
}

void DrawImagePivot(int x, int y, int px, int py, double scale, double angle, int image) {
    DrawImagePivotXY(x, y, px, py, scale, scale, angle, image);
}
