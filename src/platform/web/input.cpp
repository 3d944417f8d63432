// Keys and the pad in the browser. Keys arrive as KeyboardEvent.code names and are held by
// USB HID usage, then read through the desktop's scan-code table; the pad is the first
// connected one, read in the standard mapping when the game samples it.
#include <emscripten.h>

#include <cmath>

#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "platform/common/input_map.h"
#include "platform/common/typed_text.h"
#include "platform/web/key_codes.h"
#include "platform/web/web_backend.h"

// clang-format off
// The pad's buttons in the desktop's order (A, B, X, Y, shoulders, back, start, sticks) as
// bits from 0, or -1 when no pad is connected.
EM_JS(int, js_pad_buttons, (), {
    var pad = Module.nrp.pad();
    if (pad === null) {
        return -1;
    }
    var order = [0, 1, 2, 3, 4, 5, 8, 9, 10, 11];
    var bits = 0;
    for (var i = 0; i < order.length; i++) {
        var button = pad.buttons[order[i]];
        if (button && button.pressed) {
            bits |= 1 << i;
        }
    }
    return bits;
});
// Axis 0 or 1 of the first pad, -1..1.
EM_JS(double, js_pad_axis, (int axis), {
    var pad = Module.nrp.pad();
    return pad !== null && pad.axes.length > axis ? pad.axes[axis] : 0;
});
// clang-format on

namespace {

bool held_usage[256];
bool scripted = false;
bool scripted_keys[256];
int scripted_pad = 0;
TypedText typed;

int scaled_axis(double value) {
    const double clamped = value < -1.0 ? -1.0 : (value > 1.0 ? 1.0 : value);
    return static_cast<int>(std::lround(clamped * 1000.0));
}

}  // namespace

void web_backend::start_input() {
    for (bool& held : held_usage) {
        held = false;
    }
}

void SetScriptedInput(const bool* keys_down, int pad_bits) {
    scripted = true;
    for (int i = 0; i < 256; ++i) {
        scripted_keys[i] = keys_down != nullptr && keys_down[i];
    }
    scripted_pad = pad_bits;
}

// Called by the page for every key going down (1) or up (0), and with a null code to let go
// of every key when the page loses focus.
extern "C" EMSCRIPTEN_KEEPALIVE void web_key_event(const char* code, int down) {
    if (code == nullptr) {
        web_backend::start_input();
        return;
    }
    const int usage = key_codes::usage_of_code(code);
    if (usage > 0 && usage < 256) {
        held_usage[usage] = down != 0;
    }
}

int IsPhysicalKeyDown(int scan_code) {
    if (scan_code < 0 || scan_code > 255) {
        return 0;
    }
    if (scripted) {
        return scripted_keys[scan_code] ? 1 : 0;
    }
    const int usage = input_map::sdl_scancode_of(scan_code);
    return usage > 0 && usage < 256 && held_usage[usage] ? 1 : 0;
}

int ReadPadBits(int number) {
    if (number != 1) {
        return 0;
    }
    if (scripted) {
        return scripted_pad;
    }
    const int buttons = js_pad_buttons();
    if (buttons < 0) {
        return 0;
    }
    return input_map::stick_bits(scaled_axis(js_pad_axis(0)), scaled_axis(js_pad_axis(1))) |
           buttons << 4;
}

// clang-format off
// Tells the page whether keys should become text, so it hands typed characters over.
EM_JS(void, js_set_text_input, (int on), {
    Module.nrp.textInput = on !== 0;
});
// clang-format on

// Called by the page with the character a key typed.
extern "C" EMSCRIPTEN_KEEPALIVE void web_typed_text(const char* text) {
    typed.add(text);
}

void SetScriptedText(const char* text) {
    typed.add(text);
}

void SetTextInput(int on) {
    typed.set_on(on != 0);
    js_set_text_input(on);
}

int TakeTypedText(char* buffer, int size) {
    return typed.take(buffer, size);
}

int IsComposingText() {
    // The page takes the characters of single keys; an input method's words need a text
    // field the page does not have, so nothing is ever being composed here.
    return 0;
}
