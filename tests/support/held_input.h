// What a test holds down during a pass, for the recording fake platform and for the
// harness that runs the real game alike.
#pragma once

#include <vector>

namespace test_support {

// The inputs held during a pass: keys by scan code (Key::Z, ...) and joypad-1 bits.
struct HeldInput {
    std::vector<int> keys;
    int pad = 0;
};

}  // namespace test_support
