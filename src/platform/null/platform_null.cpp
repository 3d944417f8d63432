// The platform with nothing to show or hear: every draw, text and sound operation returns at
// once, the frame is never paced, and the input is whatever SetScriptedInput last held. Linked
// instead of the SDL backend by the stage bot, which needs no window, pictures or sounds to
// bring the game through the menus to a run and then steps the run's logic alone. Stage files
// are still read through the plain-file reader.
#include <array>

#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "platform/common/typed_text.h"

namespace {

// The input the next passes read, as the headless runner holds it.
std::array<bool, 256> held_keys{};
int held_pad = 0;
TypedText typed;

// Loaded pictures and sounds get distinct handles, as the game would see from a real load.
int next_handle = 1;

}  // namespace

void PlatformUseHeadless() {}

void SetScriptedInput(const bool* keys_down, int pad_bits) {
    for (int code = 0; code < 256; ++code) {
        held_keys[code] = keys_down != nullptr && keys_down[code];
    }
    held_pad = pad_bits;
}

void SetScriptedText(const char* text) {
    typed.add(text);
}

void SetTextInput(int on) {
    typed.set_on(on != 0);
}
int TakeTypedText(char* buffer, int size) {
    return typed.take(buffer, size);
}
int IsComposingText() {
    return 0;
}

void SetWindowed(int) {}
void SetScreenMode(int, int, int, int) {}
void SetWindowCaption(const char*) {}
void SetWindowIconResource(int) {}
void SetWindowScale(double, double) {}
int PlatformStart() {
    return 0;
}
void PlatformStop() {}
void SetDrawTargetBack() {}
void ShowMouseCursor(int) {}
void ClearTarget() {}
void PresentFrame() {}
int PumpMessages() {
    return 0;
}
void SaveScreenPng(int, int, int, int, const char*) {}

Color MakeColor(int r, int g, int b) {
    return (static_cast<Color>(r & 0xff) << 16) | (static_cast<Color>(g & 0xff) << 8) |
           static_cast<Color>(b & 0xff);
}
void SetBlend(int, int) {}
void SetTint(int, int, int) {}
int LoadImageFile(const char*) {
    return next_handle++;
}
void DrawImageAt(int, int, int) {}
void DrawImagePivot(int, int, int, int, double, double, int) {}
void DrawImagePivotXY(int, int, int, int, double, double, double, int) {}
void DrawSegment(int, int, int, int, Color) {}

int MakeFont(int, int, int) {
    return next_handle++;
}
void PrintText(int, int, Color, const char*, ...) {}
void PrintTextWithFont(int, int, Color, int, const char*, ...) {}
void PutText(int, int, const char*, Color) {}

int LoadSoundFile(const char*) {
    return next_handle++;
}
void StartSound(int, int) {}
void HaltSound(int) {}

int IsPhysicalKeyDown(int scan_code) {
    return scan_code >= 0 && scan_code < 256 && held_keys[scan_code] ? 1 : 0;
}
void SetSoundVolumes(int, int) {}
void GetWindowChoice(int* scale, int* fullscreen) {
    *scale = 0;
    *fullscreen = 0;
}
void SetWindowChoice(int, int) {}
int ReadPadBits(int number) {
    return number == 1 ? held_pad : 0;
}
