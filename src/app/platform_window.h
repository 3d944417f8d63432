// Extra controls of the SDL backend for the game's own window: where its size and
// fullscreen are remembered, and what the command line asked for. The game's entry point
// calls these before PlatformStart; the core never includes this header.
#pragma once

// Keeps the window's size, fullscreen and display in this file, read at PlatformStart and
// replaced whenever they change. Null or empty (the default): nothing is read or written.
void SetWindowSettingsFile(const char* path);

// True: open fullscreen whatever the settings file says.
void SetStartFullscreen(bool fullscreen);

// Opens the window showing the picture at this whole-number scale (1 to 8) instead of the
// remembered or the first-start size; 0 (the default) for those.
void SetStartWindowScale(int scale);

// Starts decoding these pictures (names as LoadImageFile takes them) on a second thread
// while the window opens, so that LoadImageFile finds them ready. A head start only: what
// LoadImageFile gives is the same with it or without.
void PrefetchImageFiles(const char* const* names, int count);
