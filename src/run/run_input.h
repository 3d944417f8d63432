// The input of one Run pass as a plain record: the five keys the run asks about and the
// joypad-1 bits. The run reads only this record, so a pass can be recorded, and replayed
// on a copy of the run that never looks at the real keyboard.
#pragma once

#include <cstdint>

#include "run/controls.h"

// Bits of RunInput::keys, one per key the run reads.
namespace RunKey {
constexpr std::uint8_t Left = 1 << 0;
constexpr std::uint8_t Right = 1 << 1;
constexpr std::uint8_t Jump = 1 << 2;    // Z
constexpr std::uint8_t Charge = 1 << 3;  // X
constexpr std::uint8_t Pause = 1 << 4;   // Space
// Not a key: the pause menu resumed the run just before this pass, latching jump and
// charge. Set only in recorded passes.
constexpr std::uint8_t Resumed = 1 << 7;
// Every bit a recorded pass may carry.
constexpr std::uint8_t All = Left | Right | Jump | Charge | Pause | Resumed;
}  // namespace RunKey

// The joypad bits the run reads: the stick's left and right, jump, charge and pause. Only
// these are recorded, as only the run's keys are, so one run has one encoding.
constexpr std::uint32_t kRunPadBits = static_cast<std::uint32_t>(
    PadBit::Left | PadBit::Right | PadBit::Button1 | PadBit::Button2 | PadBit::Button10);

// The keys and joypad bits one Run pass reads.
struct RunInput {
    std::uint8_t keys = 0;  // RunKey bits
    std::uint32_t pad = 0;  // joypad-1 bits as ReadPadBits gave them
    bool operator==(const RunInput& other) const { return keys == other.keys && pad == other.pad; }
    bool operator!=(const RunInput& other) const { return !(*this == other); }
};

// The run's keys as the platform reports them now, with this pass's pad bits.
RunInput sample_run_input(int pad);

// Whether a key with this scan code is down in the record (only the run's five keys are
// ever down).
bool run_key_down(const RunInput& input, int scan_code);

// The scan code of the key behind one RunKey bit; -1 for a bit that is no key.
int scan_code_of_run_key(std::uint8_t bit);

// A control is held when its key is down or its bit is set, as control_held for the menus.
bool run_control_held(Control control, const RunInput& input);

// Latch rule on the recorded input, as release_latch and fresh_press for the menus.
void release_run_latch(int& latch, Control control, const RunInput& input);
bool fresh_run_press(int latch, Control control, const RunInput& input);
