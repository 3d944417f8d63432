// The pure arithmetic of the input devices, apart from SDL so it can be checked alone:
// DirectInput scan codes to USB keyboard usages (SDL's scancode numbers) and stick axes
// to joypad direction bits.
#pragma once

namespace input_map {

// The SDL scancode (USB HID usage) of a DirectInput scan code, or 0 when it has none.
int sdl_scancode_of(int direct_input_code);

// An SDL axis value (-32768..32767) scaled to -1000..1000.
int scale_axis(int sdl_axis_value);

// Direction bits (down 1, left 2, right 4, up 8) of the main stick, both axes already
// scaled to -1000..1000; a direction counts only outside the 35 % dead zone.
int stick_bits(int scaled_x, int scaled_y);

// The player's key map as a backend keeps it: a query for a code stands for the key
// map[code]; every key is itself until set.
struct KeyMap {
    unsigned char map[256];
    KeyMap() { set(nullptr); }
    // Copies the table; null makes every key itself again.
    void set(const unsigned char* table) {
        for (int code = 0; code < 256; ++code) {
            map[code] = table != nullptr ? table[code] : static_cast<unsigned char>(code);
        }
    }
    int operator()(int scan_code) const {
        return scan_code >= 0 && scan_code < 256 ? map[scan_code] : scan_code;
    }
};

// The dead zone on the scaled axis: a direction is set beyond this distance from centre.
constexpr int kDeadZone = 350;

}  // namespace input_map
