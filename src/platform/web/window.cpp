// The window and frame operations in the browser: the page owns the canvas, its caption and
// icon, and the pacing (its frame callback), so most of these only record or count.
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/web/web_backend.h"

// clang-format off
EM_JS(void, js_attach_canvas, (int width, int height), {
    Module.nrp.attach(width, height);
});
EM_JS(void, js_set_caption, (const char* text), {
    document.title = UTF8ToString(text);
});
// clang-format on

draw_state::DrawState& draw_state::current() {
    static DrawState the_state;
    return the_state;
}

// The page is always a canvas in a tab: no full screen, no mode change, no window scale.
void SetWindowed(int) {}
void SetScreenMode(int, int, int, int) {}
void SetWindowIconResource(int) {}
void SetWindowScale(double, double) {}
void SetDrawTargetBack() {}
void ShowMouseCursor(int) {}

void SetWindowCaption(const char* text) {
    if (text != nullptr) {
        js_set_caption(text);
    }
}

int PlatformStart() {
    web_backend::DrawState& s = web_backend::state();
    if (s.started) {
        return 0;
    }
    js_attach_canvas(kScreenWidth, kScreenHeight);
    s.started = true;
    if (!web_backend::start_text()) {
        s.started = false;
        return -1;
    }
    web_backend::start_input();
    ClearTarget();
    return 0;
}

// The page keeps its canvas and sounds to show the last picture under the "play again"
// line; closing the tab releases everything.
void PlatformStop() {
    web_backend::state().started = false;
}

// The frame callback paces the passes; the canvas is shown when the callback returns.
void PresentFrame() {
    web_backend::count_presented_pass();
}

// A page cannot be closed from inside.
int PumpMessages() {
    return 0;
}
