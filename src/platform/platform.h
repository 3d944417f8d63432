// The game's whole contract with the multimedia platform. The game core calls only these
// operations; each backend (src/platform/sdl, src/platform/web, src/platform/null) implements
// them, with the code that knows no backend in src/platform/common (the file readers, the
// text front, the draw state). Coordinates are integer screen pixels of the draw area below,
// x to the right and y downward. Handles are ints; -1 means none, and
// every operation given the handle -1 does nothing.
#pragma once

#include <cstdint>

// A colour value for text and lines, made by MakeColor.
using Color = std::uint32_t;

// The draw area every picture of the game is made for, and the pace of the game: passes a
// second, whatever the display.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kPassesPerSecond = 60;

// --- Window and frame -------------------------------------------------------------------

// 1: the game asks for a window; the player may still switch it to fullscreen.
void SetWindowed(int flag);
// Size and colour depth of the draw area; the game asks for (640, 480, 32, 60).
void SetScreenMode(int width, int height, int color_bits, int refresh);
// Window title text (UTF-8).
void SetWindowCaption(const char* text);
// Window icon from the program's built-in icon with this id (100 is ours).
void SetWindowIconResource(int id);
// The scale the game asks for (it asks for 1.0). The window shows the draw area at the
// largest whole-number scale that fits it, whatever its size, so the rate changes nothing.
void SetWindowScale(double x_rate, double y_rate);
// Opens the window (or the headless surface), sound and input; 0 on success, -1 on failure.
int PlatformStart();
// Closes the window and releases every platform resource.
void PlatformStop();
// All later drawing goes to the back buffer, shown by the next PresentFrame.
void SetDrawTargetBack();
// 1: the mouse pointer stays visible over the window.
void ShowMouseCursor(int flag);
// Fills the whole back buffer with black; blend and tint do not apply.
void ClearTarget();
// Shows the back buffer; paces the game to exactly 60 passes per second.
void PresentFrame();
// Handles pending window events; 0 to go on, nonzero once the window has been closed.
int PumpMessages();
// Writes pixels x1 <= x < x2, y1 <= y < y2 of the back buffer to an RGB PNG, replacing it.
void SaveScreenPng(int x1, int y1, int x2, int y2, const char* path);

// --- Drawing ----------------------------------------------------------------------------

// A colour value from red, green and blue (0..255 each).
Color MakeColor(int r, int g, int b);
// Mode 0: opaque drawing (value ignored). Mode 1: alpha blending with opacity value / 255,
// the value clamped to 0..255 first. Persists across passes.
void SetBlend(int mode, int value);
// Multiplies the colour of everything drawn afterwards by r/255, g/255, b/255 (each clamped
// to 0..255). Persists across passes.
void SetTint(int r, int g, int b);
// Loads a PNG with its alpha channel; handle or -1.
int LoadImageFile(const char* path);
// Draws the image unscaled with its top-left corner at (x, y).
void DrawImageAt(int x, int y, int image);
// Draws the image so that its own pixel (px, py) lands on (x, y), scaled by scale and turned
// by angle radians (positive clockwise on the screen) about that point.
void DrawImagePivot(int x, int y, int px, int py, double scale, double angle, int image);
// As DrawImagePivot with separate horizontal and vertical scales, applied before turning.
void DrawImagePivotXY(int x, int y, int px, int py, double scale_x, double scale_y, double angle,
                      int image);
// A 1-pixel line from (x1, y1) to (x2, y2).
void DrawSegment(int x1, int y1, int x2, int y2, Color color);

// --- Text -------------------------------------------------------------------------------

// A font of the Japanese monospaced gothic face: size in pixels, thickness 1..10 (weight
// thickness x 100), edged = 1 for a 1-pixel black outline. Handle or -1.
int MakeFont(int size, int thickness, int edged);
// printf-style text in the default font (16 px, thickness 6, plain), top-left at (x, y).
void PrintText(int x, int y, Color color, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// printf-style text in the given font; an edged font gets a black outline.
void PrintTextWithFont(int x, int y, Color color, int font, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// The text unchanged (no formatting) in the default font.
void PutText(int x, int y, const char* text, Color color);

// --- Sound ------------------------------------------------------------------------------

// Sound play modes of StartSound.
constexpr int kSoundOnce = 1;
constexpr int kSoundLoop = 3;

// Loads a WAV file whole into memory with three play voices; handle or -1.
int LoadSoundFile(const char* path);
// Plays the sound from its beginning on its next voice (kSoundOnce or kSoundLoop).
void StartSound(int sound, int mode);
// Stops every voice of the sound.
void HaltSound(int sound);

// --- Input ------------------------------------------------------------------------------

// 1 while the key with this DirectInput scan code is held at the moment of the call.
int IsKeyDown(int scan_code);
// The bits of joypad `number` (only 1 is supported); 0 when no joypad is attached.
int ReadPadBits(int number);
// The player's own keys: from now on IsKeyDown(code) answers for the key map[code] (codes
// 0..255; the table is copied). Null: every key is itself again.
void SetKeyMap(const unsigned char* map);
// 1 while the key with this scan code itself is held, whatever the key map says.
int IsPhysicalKeyDown(int scan_code);

// --- Typed text -------------------------------------------------------------------------

// 1: the keys typed also become text, composed by the system's input method where there is
// one, so a name can be typed in any script; 0 (the start): keys are only keys. Text typed
// while off is dropped.
void SetTextInput(int on);
// Moves the UTF-8 text typed since the last call into buffer, ended with a zero byte: whole
// characters only, at most size - 1 bytes (the rest is dropped). The bytes moved.
int TakeTypedText(char* buffer, int size);
// 1 while an input method holds text that is still being composed: its keys are its own.
int IsComposingText();

// --- Sound levels and the window --------------------------------------------------------

// Levels 0..10 of the looping sounds (the music) and of the sounds played once (the
// effects), applied at once to what plays; 10, the start value, is the sound as recorded.
void SetSoundVolumes(int music, int effects);
// The window's whole-number scale (0 where the platform has no window of its own) and
// whether it is fullscreen.
void GetWindowChoice(int* scale, int* fullscreen);
// Shows the window at this whole-number scale (1..8; 0 keeps the size) and fullscreen or
// not, as the fullscreen key and the command line's scale do; kept as they keep it.
void SetWindowChoice(int scale, int fullscreen);

// --- Text files read line by line -------------------------------------------------------

// Opens a file for reading; a handle, or 0 when the file cannot be opened. mode is 0.
int OpenReadFile(const char* path, int mode);
// Copies bytes up to the next CR LF (or LF), at most size - 1 of them, ends the text with a
// zero byte and moves past the line end. -1 at the end of the file or for handle 0, leaving
// the buffer as it was; 0 otherwise.
int ReadLine(char* buffer, int size, int file);
// Closes a file opened by OpenReadFile; handle 0 is ignored.
void CloseReadFile(int file);
