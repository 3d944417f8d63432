// Extra controls of a backend for the headless runner, the scripted page and the pixel
// tests: the SDL and null backends give them all, the web backend the scripted input. The
// game itself never calls these; the core never includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// Must be called before PlatformStart: draw with SDL's software renderer into a 640 x 480
// surface (no window, no pacing, no display needed), open no audio device, take input only
// from SetScriptedInput, and log every sound started and halted.
void PlatformUseHeadless();

// The keys (by scan code, 0..255) and joypad-1 bits that the input operations report until
// the next call. keys_down may be null for "no key held".
void SetScriptedInput(const bool* keys_down, int pad_bits);

// Text typed before the next pass, as an input method would hand it over: taken by the next
// TakeTypedText while text input is on, dropped while it is off. Null or "" types nothing.
void SetScriptedText(const char* text);

// Moves the sounds started and halted since the last call, by their load path, into the
// two lists (replacing their contents), in call order.
void TakeSoundLog(std::vector<std::string>& started, std::vector<std::string>& halted);

// The draw state in force: tint after the clamp, blend mode (0 or 1) and, in mode 1, the
// opacity after the clamp (255 in mode 0).
struct DrawStateReport {
    int tint[3];
    int blend_mode;
    int blend_value;
};
DrawStateReport ReadDrawState();

// Copies the back buffer as drawn so far into rgb (640 * 480 * 3 bytes, row by row).
void ReadBackBufferRgb(std::vector<std::uint8_t>& rgb);
