/*
 * Reads the keyboard into one RunInput and then answers from that record alone. A single table
 * pairs scan codes with RunKey bits; sampling and both lookups walk it, so they agree on the
 * pairing. The held test builds on the key lookup, and the two latch functions build on the held
 * test.
 */
#include "run/run_input.h"

#include "platform/platform.h"

namespace {

struct KeyBit {
    int scan_code;
    std::uint8_t bit;
};

constexpr KeyBit kRunKeys[] = {
    {Key::Left, RunKey::Left}, {Key::Right, RunKey::Right}, {Key::Z, RunKey::Jump},
    {Key::X, RunKey::Charge},  {Key::Space, RunKey::Pause},
};

}  // namespace

RunInput sample_run_input(int pad) {
    RunInput input;
    for (const KeyBit& key : kRunKeys) {
        if (IsKeyDown(key.scan_code) != 0) {
            input.keys |= key.bit;
        }
    }
    input.pad = static_cast<std::uint32_t>(pad);
    return input;
}

int scan_code_of_run_key(std::uint8_t bit) {
    for (const KeyBit& key : kRunKeys) {
        if (key.bit == bit) {
            return key.scan_code;
        }
    }
    return -1;
}

bool run_key_down(const RunInput& input, int scan_code) {
    for (const KeyBit& key : kRunKeys) {
        if (key.scan_code == scan_code) {
            return (input.keys & key.bit) != 0;
        }
    }
    return false;
}

bool run_control_held(Control control, const RunInput& input) {
    return run_key_down(input, control.key) ||
           (input.pad & static_cast<std::uint32_t>(control.pad_bit)) != 0;
}

// Clears the latch only when key and joypad bit are both up. Setting it is left to the caller.
void release_run_latch(int& latch, Control control, const RunInput& input) {
    if (!run_control_held(control, input)) {
        latch = 0;
    }
}

bool fresh_run_press(int latch, Control control, const RunInput& input) {
    return run_control_held(control, input) && latch == 0;
}
