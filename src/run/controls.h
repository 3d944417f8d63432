// The controls the game reads, keyboard and joypad, and the latch rule that turns a held
// button into a single action. The run reads them first; the menus above share them.
#pragma once

// DirectInput scan codes of the keys the game reads.
namespace Key {
constexpr int Escape = 1;
constexpr int One = 2;
constexpr int S = 31;
constexpr int D = 32;
constexpr int G = 34;
constexpr int Z = 44;
constexpr int X = 45;
constexpr int Space = 57;
constexpr int Up = 200;
constexpr int Left = 203;
constexpr int Right = 205;
constexpr int Down = 208;
}  // namespace Key

// Joypad-1 bits: the stick directions, then button i + 1 at bit 4 + i.
namespace PadBit {
constexpr int Down = 1 << 0;
constexpr int Left = 1 << 1;
constexpr int Right = 1 << 2;
constexpr int Up = 1 << 3;
constexpr int Button1 = 1 << 4;    // A: decide and jump
constexpr int Button2 = 1 << 5;    // B: cancel and charge
constexpr int Button10 = 1 << 13;  // right-stick press: pause
}  // namespace PadBit

// A control is held when its key is down or its pad bit is set; the two are tested apart.
struct Control {
    int key;
    int pad_bit;
};

constexpr Control kDecide{Key::Z, PadBit::Button1};
constexpr Control kJump{Key::Z, PadBit::Button1};
constexpr Control kCancel{Key::X, PadBit::Button2};
constexpr Control kCharge{Key::X, PadBit::Button2};
constexpr Control kUp{Key::Up, PadBit::Up};
constexpr Control kDown{Key::Down, PadBit::Down};
constexpr Control kLeft{Key::Left, PadBit::Left};
constexpr Control kRight{Key::Right, PadBit::Right};
constexpr Control kPause{Key::Space, PadBit::Button10};

// True when the control's key is down or its bit is set in pad.
bool control_held(Control control, int pad);

// Latch rule, release test: the latch becomes 0 when the control is not held.
void release_latch(int& latch, Control control, int pad);

// Latch rule, action test: the control is held and its latch is clear. The caller sets the
// latch when it acts, since some menus add conditions of their own.
bool fresh_press(int latch, Control control, int pad);

