/*
 * Implements the platform's free functions on plain in-memory state, so a test can script what the
 * game reads and check what it did. Most commands append a Call to one shared log, and some also
 * update a value that later queries return. Keys, pad bits, typed text and the window's closing go
 * the other way: a test sets them through the fake_platform functions and the game reads them
 * through the platform calls. All of this state belongs to the process, so a test calls reset()
 * first or it sees what the previous test left.
 */
#include "fake_platform.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>

#include "platform/common/typed_text.h"

namespace fake_platform {
namespace {

std::vector<Call> call_log;
bool keys[256] = {};
int pad_bits = 0;
DrawState state;
std::map<int, std::string> loaded_paths;
// Pictures, sounds and fonts draw from this one counter, so a handle is unique across all three
// and comparing two handles tells which was made first. reset() leaves both it and loaded_paths
// alone, so path_of still resolves handles loaded before a reset.
int next_handle = 1;
int pumps_until_closed = 0;
bool start_fails = false;
Volumes volumes;
WindowChoice window_choice;
TypedText typed;
bool composing = false;

void record(const char* name, std::vector<double> numbers, std::string text = "") {
    call_log.push_back(Call{name, std::move(numbers), std::move(text)});
}

int clamp255(int value) {
    return std::clamp(value, 0, 255);
}

std::string format_text(const char* format, va_list args) {
    char buffer[1024];
    // vsnprintf cuts longer text to 1023 characters and the terminator, so an overlong string is
    // logged shortened.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

int load(const char* name, const char* path) {
    const int handle = next_handle++;
    loaded_paths[handle] = path;
    record(name, {static_cast<double>(handle)}, path);
    return handle;
}

}  // namespace

void reset() {
    call_log.clear();
    std::fill(std::begin(keys), std::end(keys), false);
    pad_bits = 0;
    state = DrawState{};
    pumps_until_closed = 0;
    start_fails = false;
    // The key map is not among the variables above, so it needs its own call to be dropped between
    // tests.
    SetKeyMap(nullptr);
    volumes = Volumes{};
    window_choice = WindowChoice{};
    typed.set_on(false);
    composing = false;
}

void type_text(const char* text) {
    typed.add(text);
}

void set_composing(bool now) {
    composing = now;
}

bool text_input_on() {
    return typed.on();
}

const Volumes& sound_volumes() {
    return volumes;
}

const WindowChoice& window() {
    return window_choice;
}

void close_window_at_pump(int n) {
    pumps_until_closed = n;
}
void set_start_fails(bool fails) {
    start_fails = fails;
}

// This is the live log, not a snapshot: it grows with each recorded call, and a reference to one
// of its entries can dangle after the next one. Use calls_named for copies that outlast
// clear_calls.
const std::vector<Call>& calls() {
    return call_log;
}
void clear_calls() {
    call_log.clear();
}

std::vector<Call> calls_named(const std::string& name) {
    std::vector<Call> out;
    for (const Call& call : call_log) {
        if (call.name == name) {
            out.push_back(call);
        }
    }
    return out;
}

void set_key(int scan_code, bool down) {
    // Masking keeps the index inside the table: code 300 sets key 44. IsPhysicalKeyDown does not
    // wrap this way and reports codes outside 0 to 255 as up.
    keys[scan_code & 255] = down;
}
void release_all_keys() {
    std::fill(std::begin(keys), std::end(keys), false);
}
void set_pad(int bits) {
    pad_bits = bits;
}
const DrawState& draw_state() {
    return state;
}

std::string path_of(int handle) {
    // find, unlike operator[], adds no entry for an unknown handle. Font handles also give "",
    // since MakeFont stores no path.
    auto found = loaded_paths.find(handle);
    return found == loaded_paths.end() ? "" : found->second;
}

}  // namespace fake_platform

using fake_platform::record;

void SetWindowed(int flag) {
    record("SetWindowed", {double(flag)});
}
void SetScreenMode(int w, int h, int bits, int refresh) {
    record("SetScreenMode", {double(w), double(h), double(bits), double(refresh)});
}
void SetWindowCaption(const char* text) {
    record("SetWindowCaption", {}, text);
}
void SetWindowIconResource(int id) {
    record("SetWindowIconResource", {double(id)});
}
void SetWindowScale(double x, double y) {
    record("SetWindowScale", {x, y});
}
int PlatformStart() {
    record("PlatformStart", {});
    // The attempt is already in the log at this point, so a test sees the call even when the start
    // fails.
    return fake_platform::start_fails ? -1 : 0;
}
void PlatformStop() {
    record("PlatformStop", {});
}
void SetDrawTargetBack() {
    record("SetDrawTargetBack", {});
}
void ShowMouseCursor(int flag) {
    record("ShowMouseCursor", {double(flag)});
}
void ClearTarget() {
    record("ClearTarget", {});
}
void PresentFrame() {
    record("PresentFrame", {});
}
// Counts down to 1 and then stays there, so once closed the window remains closed. After
// close_window_at_pump(3) the first call takes 3 to 2, the second 2 to 1, both returning 0, and
// the third and later calls return 1.
int PumpMessages() {
    record("PumpMessages", {});
    int& left = fake_platform::pumps_until_closed;
    if (left == 0) {
        return 0;
    }
    if (left > 1) {
        --left;
        return 0;
    }
    return 1;
}
void SaveScreenPng(int x1, int y1, int x2, int y2, const char* path) {
    record("SaveScreenPng", {double(x1), double(y1), double(x2), double(y2)}, path);
}
Color MakeColor(int r, int g, int b) {
    // Packs the colour as 0xRRGGBB, so (255, 128, 0) gives 0xFF8000. Components wrap here where
    // SetTint clamps them: 256 becomes 0.
    return (Color(r & 255) << 16) | (Color(g & 255) << 8) | Color(b & 255);
}
void SetBlend(int mode, int value) {
    // The log keeps the arguments as given, while the draw state keeps what takes effect.
    // SetBlend(1, 300) logs 300 and leaves 255 in force; a mode other than 1 falls back to mode 0
    // with value 255, whatever value came with it.
    record("SetBlend", {double(mode), double(value)});
    fake_platform::state.blend_mode = mode == 1 ? 1 : 0;
    fake_platform::state.blend_value = mode == 1 ? fake_platform::clamp255(value) : 255;
}
void SetTint(int r, int g, int b) {
    record("SetTint", {double(r), double(g), double(b)});
    fake_platform::state.tint[0] = fake_platform::clamp255(r);
    fake_platform::state.tint[1] = fake_platform::clamp255(g);
    fake_platform::state.tint[2] = fake_platform::clamp255(b);
}
int LoadImageFile(const char* path) {
    return fake_platform::load("LoadImageFile", path);
}
void DrawImageAt(int x, int y, int image) {
    // A draw with handle -1 leaves no trace in the log, so a test counting draws does not see it.
    if (image != -1) {
        record("DrawImageAt", {double(x), double(y), double(image)});
    }
}
void DrawImagePivot(int x, int y, int px, int py, double scale, double angle, int image) {
    if (image != -1) {
        record("DrawImagePivot",
               {double(x), double(y), double(px), double(py), scale, angle, double(image)});
    }
}
void DrawImagePivotXY(int x, int y, int px, int py, double sx, double sy, double angle, int image) {
    if (image != -1) {
        record("DrawImagePivotXY",
               {double(x), double(y), double(px), double(py), sx, sy, angle, double(image)});
    }
}
void DrawSegment(int x1, int y1, int x2, int y2, Color color) {
    record("DrawSegment", {double(x1), double(y1), double(x2), double(y2), double(color)});
}
int MakeFont(int size, int thickness, int edged) {
    const int handle = fake_platform::next_handle++;
    // The handle is logged last here, after the arguments, whereas load() logs it as the first
    // number.
    record("MakeFont", {double(size), double(thickness), double(edged), double(handle)});
    return handle;
}
void PrintText(int x, int y, Color color, const char* format, ...) {
    va_list args;
    va_start(args, format);
    record("PrintText", {double(x), double(y), double(color)},
           fake_platform::format_text(format, args));
    va_end(args);
}
void PrintTextWithFont(int x, int y, Color color, int font, const char* format, ...) {
    // Returning before va_start means there is no va_end to match on this path.
    if (font == -1) {
        return;
    }
    va_list args;
    va_start(args, format);
    record("PrintTextWithFont", {double(x), double(y), double(color), double(font)},
           fake_platform::format_text(format, args));
    va_end(args);
}
void PutText(int x, int y, const char* text, Color color) {
    // The colour is logged third, as in PrintText, although it is the last parameter here.
    record("PutText", {double(x), double(y), double(color)}, text);
}
int LoadSoundFile(const char* path) {
    return fake_platform::load("LoadSoundFile", path);
}
void StartSound(int sound, int mode) {
    if (sound != -1) {
        // The path goes into the text, so a test can tell sounds apart by file name without
        // knowing their handles.
        record("StartSound", {double(sound), double(mode)}, fake_platform::path_of(sound));
    }
}
void HaltSound(int sound) {
    if (sound != -1) {
        record("HaltSound", {double(sound)}, fake_platform::path_of(sound));
    }
}
int IsPhysicalKeyDown(int scan_code) {
    // The range check comes first and guards the index: -1 and 256 both read as not held.
    return scan_code >= 0 && scan_code < 256 && fake_platform::keys[scan_code] ? 1 : 0;
}
void SetSoundVolumes(int music, int effects) {
    fake_platform::volumes = {music, effects};
    record("SetSoundVolumes", {double(music), double(effects)});
}
void GetWindowChoice(int* scale, int* fullscreen) {
    *scale = fake_platform::window_choice.scale;
    *fullscreen = fake_platform::window_choice.fullscreen;
}
void SetWindowChoice(int scale, int fullscreen) {
    // A scale of 0 means keep the present one: after (3, 0), a call with (0, 1) leaves scale 3 and
    // fullscreen 1. The log still shows the 0.
    if (scale != 0) {
        fake_platform::window_choice.scale = scale;
    }
    fake_platform::window_choice.fullscreen = fullscreen;
    record("SetWindowChoice", {double(scale), double(fullscreen)});
}
int ReadPadBits(int number) {
    return number == 1 ? fake_platform::pad_bits : 0;
}
void SetTextInput(int on) {
    fake_platform::typed.set_on(on != 0);
    record("SetTextInput", {double(on)});
}
int TakeTypedText(char* buffer, int size) {
    return fake_platform::typed.take(buffer, size);
}
int IsComposingText() {
    return fake_platform::composing ? 1 : 0;
}
