// State shared by the parts of the browser backend: the draw state and the start/stop hooks
// of each part. Only the files of this folder include it.
#pragma once

namespace web_backend {

// The draw state every drawing part reads.
struct DrawState {
    bool started = false;           // between PlatformStart and PlatformStop
    int tint[3] = {255, 255, 255};  // after the clamp
    int blend_mode = 0;             // 0 plain, 1 alpha
    int blend_value = 255;          // opacity in mode 1 after the clamp; 255 in mode 0
};

// The one draw state.
DrawState& state();

// Alpha to draw with under the current blend state (255 in plain mode).
inline int draw_alpha() {
    return state().blend_mode == 1 ? state().blend_value : 255;
}

// A colour channel multiplied by a tint channel, in the desktop's integer arithmetic.
inline int tinted(int channel_value, int tint_channel) {
    return channel_value * tint_channel / 255;
}

// Subsystem hooks called by PlatformStart.
bool start_text();
void start_input();

// Input for the page's scripted mode: the keys (by scan code) and pad bits held until the
// next call, in place of the keyboard and the pads. keys_down null means no key held.
void use_scripted_input(const bool* keys_down, int pad_bits);

// Counts the passes shown, so the screenshot key offers one download per press.
void count_presented_pass();

}  // namespace web_backend
