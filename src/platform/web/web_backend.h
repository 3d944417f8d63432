// State shared by the parts of the browser backend: the draw state and the start/stop hooks
// of each part. Only the files of this folder include it.
#pragma once

#include "platform/common/draw_state.h"

namespace web_backend {

// The draw state every drawing part reads, shared with the desktop's rules.
using DrawState = draw_state::DrawState;

// The one draw state.
inline DrawState& state() {
    return draw_state::current();
}

// Alpha to draw with under the current blend state (255 in plain mode).
inline int draw_alpha() {
    return draw_state::draw_alpha(state());
}

// Subsystem hooks called by PlatformStart.
bool start_text();
void start_input();

// Counts the passes shown, so the screenshot key offers one download per press.
void count_presented_pass();

}  // namespace web_backend
