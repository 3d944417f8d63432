// Extra controls of the SDL backend for the game's own window: where its size and
// fullscreen are remembered, and what the command line asked for. The game's entry point
// calls these before PlatformStart; the core never includes this header.
#pragma once

class SettingsFileKeeper;

// Keeps the window's size, fullscreen and display in this file, read at PlatformStart and
// replaced whenever they change. Null or empty (the default): nothing is read or written.
// With a started keeper of the same file, the changes are handed to it instead of written
// in the pass.
void SetWindowSettingsFile(const char* path, SettingsFileKeeper* keeper = nullptr);

// True: open fullscreen whatever the settings file says.
void SetStartFullscreen(bool fullscreen);

// Opens the window showing the picture at this whole-number scale (1 to 8) instead of the
// remembered or the first-start size; 0 (the default) for those.
void SetStartWindowScale(int scale);

// A font the game will ask MakeFont for.
struct FontRequest {
    int size;
    int thickness;
    int edged;
};

// Starts preparing, on a second thread while the window opens, the characters that each of
// these fonts (and the default one) starts with and these pictures (names as LoadImageFile
// takes them), so that MakeFont and LoadImageFile find them ready; the thread then makes
// ready the heap the rest of start-up fills. A head start only: what MakeFont and
// LoadImageFile give is the same with it or without.
void PrefetchAssets(const FontRequest* fonts, int font_count, const char* const* pictures,
                    int picture_count);
