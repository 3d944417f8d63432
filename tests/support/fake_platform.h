// A stand-in for the multimedia platform in the core's unit tests: it records every call
// with its arguments, reports scripted keys and pad bits, and keeps the draw state, so a
// test can check what a step drew, played and left behind without SDL.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace fake_platform {

// One recorded platform call, e.g. {"DrawImagePivot", {x, y, px, py, scale, angle, image}}.
// Text calls carry their formatted text in `text`; sound calls their handle in numbers.
struct Call {
    std::string name;
    std::vector<double> numbers;
    std::string text;
};

// Forgets the log, releases every key, clears the pad, and puts the draw state back to
// plain and (255, 255, 255). Loaded handles keep counting up.
void reset();

// The calls since the last reset or clear_calls, in order.
const std::vector<Call>& calls();
void clear_calls();

// Only the calls of one name, in order.
std::vector<Call> calls_named(const std::string& name);

// Held keys by scan code, and the bits ReadPadBits(1) returns.
void set_key(int scan_code, bool down);
void release_all_keys();
void set_pad(int bits);

// Text typed before the next pass, as an input method hands it over (kept only while the
// game has text input on, as on the real platforms); whether an input method is composing;
// and whether text input is on.
void type_text(const char* text);
void set_composing(bool composing);
bool text_input_on();

// Draw state in force (after the clamps), as the game last set it.
struct DrawState {
    int blend_mode = 0;
    int blend_value = 255;
    int tint[3] = {255, 255, 255};
};
const DrawState& draw_state();

// The levels SetSoundVolumes last gave (10 and 10 until then).
struct Volumes {
    int music = 10;
    int effects = 10;
};
const Volumes& sound_volumes();

// The window as SetWindowChoice last left it (scale 2, windowed until then).
struct WindowChoice {
    int scale = 2;
    int fullscreen = 0;
};
const WindowChoice& window();

// PumpMessages reports the window closed from its n-th call after this one on (n >= 1);
// 0 means never.
void close_window_at_pump(int n);
// PlatformStart returns -1 while set.
void set_start_fails(bool fails);

// Path that LoadImageFile or LoadSoundFile gave a handle, or "" for an unknown handle.
std::string path_of(int handle);

}  // namespace fake_platform
