// The window's size and fullscreen on SDL's dummy video driver (a 1024 x 768 display): the
// first size, the settings file read and written, the command line's requests, F11, and the
// picture scaled into the window surface with bars.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "platform/platform_window.h"
#include "platform_test_support.h"
#include "scaled_picture.h"
#include "scratch_folder.h"

namespace platform_test {
namespace {

class WindowModeTest : public ::testing::Test {
  protected:
    // Only the path is made here, not the file. A test that wants settings must pass the path to
    // SetWindowSettingsFile before start().
    void SetUp() override {
        folder = test_support::make_scratch_folder("noruporan-platform-test");
        settings = folder + "/settings.ini";
    }
    // The file path and the start requests outlive a platform stop, so they are reset here or they
    // would leak into the next test. Some tests have already stopped the platform themselves, so
    // PlatformStop is also called when nothing is running.
    void TearDown() override {
        PlatformStop();
        SetWindowSettingsFile(nullptr);
        SetStartFullscreen(false);
        SetStartWindowScale(0);
    }

    // Starts the platform as the game does; the window, or null.
    SDL_Window* start() {
        // Mode and caption are set before PlatformStart, so the window is opened with them.
        SetWindowed(1);
        SetWindowCaption("ノルポラン！");
        if (PlatformStart() != 0) {
            return nullptr;
        }
        SetDrawTargetBack();
        ShowMouseCursor(1);
        PumpMessages();
        // PlatformStart returns only a status, so the window is looked up by id. SDL counts ids
        // from 1, and an id without a window gives null and is passed over.
        for (Uint32 id = 1; id < 256; ++id) {
            if (SDL_Window* window = SDL_GetWindowFromID(id)) {
                return window;
            }
        }
        return nullptr;
    }

    static std::string size_of(SDL_Window* window) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        return std::to_string(width) + "x" + std::to_string(height);
    }

    static bool fullscreen(SDL_Window* window) {
        // SDL_WINDOW_FULLSCREEN_DESKTOP is more than one bit and includes the bit of
        // SDL_WINDOW_FULLSCREEN. Comparing the whole mask keeps an exclusive fullscreen window
        // from passing as a desktop one.
        return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
               SDL_WINDOW_FULLSCREEN_DESKTOP;
    }

    std::string settings_text() const {
        // A missing file gives an empty string, which is how the tests see that nothing was
        // written.
        std::ifstream in(settings, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Only queues the key going down and up again; nothing switches until the test calls
    // PumpMessages. The zeroed event leaves the repeat field at 0, so this counts as a first
    // press.
    static void press(SDL_Scancode key, Uint16 modifiers) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = key;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
        // SDL_PushEvent copies the event into its queue, so the same variable can be changed and
        // pushed again.
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        SDL_PushEvent(&event);
    }

    std::string folder;
    std::string settings;
};

TEST_F(WindowModeTest, FirstStartIsTheLargestWholeScaleOfTheDisplayInAResizableWindow) {
    SetWindowSettingsFile(settings.c_str());
    SDL_Window* window = start();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(size_of(window), "640x480") << "1280 x 960 does not fit 1024 x 768";
    const Uint32 flags = SDL_GetWindowFlags(window);
    EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_NE(flags & SDL_WINDOW_ALLOW_HIGHDPI, 0u);
    EXPECT_EQ(flags & SDL_WINDOW_HIDDEN, 0u);
    EXPECT_FALSE(fullscreen(window));
    EXPECT_STREQ(SDL_GetWindowTitle(window), "ノルポラン！");
    // Nothing was chosen, so nothing is written.
    EXPECT_EQ(settings_text(), "");
}

TEST_F(WindowModeTest, AKeptSizeIsRestoredOnlyWhereItStillFits) {
    SetWindowSettingsFile(settings.c_str());
    write_text_file(settings, "window = 800 600\ndisplay = 0\n");
    SDL_Window* window = start();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(size_of(window), "800x600");
    // The file is read on start, so the platform is stopped before each new content is tried.
    PlatformStop();

    // Too large for 1024 x 768 both ways: the kept size is dropped for the default, not cut down
    // to the display.
    write_text_file(settings, "window = 1920 1080\n");
    window = start();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(size_of(window), "640x480");
    PlatformStop();

    // A display that is gone: the first display, and the size checked against it.
    write_text_file(settings, "window = 900 700\ndisplay = 5\n");
    window = start();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(size_of(window), "900x700");
    EXPECT_EQ(SDL_GetWindowDisplayIndex(window), 0);
}

TEST_F(WindowModeTest, ABadFileSaysSoOnceAndOpensAsByDefault) {
    SetWindowSettingsFile(settings.c_str());
    write_text_file(settings, "fullscreen = 1\nwindow = 800 by 600\n");
    ::testing::internal::CaptureStderr();
    SDL_Window* window = start();
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(size_of(window), "640x480");
    EXPECT_FALSE(fullscreen(window));
    EXPECT_NE(said.find(settings), std::string::npos) << said;
    EXPECT_NE(said.find("line 2"), std::string::npos) << said;
    // The first line end is also the last character, so exactly one line was printed.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
}

TEST_F(WindowModeTest, TheCommandLineWinsOverTheFile) {
    SetWindowSettingsFile(settings.c_str());
    write_text_file(settings, "fullscreen = 0\nwindow = 800 600\n");
    // Scale 2 is 1280 x 960, which does not fit the 1024 x 768 display. A size asked for on the
    // command line is used all the same, unlike one kept in the file.
    SetStartWindowScale(2);
    SetStartFullscreen(true);
    SDL_Window* window = start();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(fullscreen(window));
    // Leaving fullscreen shows the size asked for.
    press(SDL_SCANCODE_F11, KMOD_NONE);
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_FALSE(fullscreen(window));
    EXPECT_EQ(size_of(window), "1280x960");
}

// The scale asked for on the command line, the largest included; out of range it is ignored
// and the window is the display's largest whole scale, as with nothing asked.
TEST_F(WindowModeTest, AStartScaleFromOneToEightIsTakenAndAnyOtherIgnored) {
    const struct {
        int scale;
        const char* size;
    } cases[] = {{1, "640x480"}, {3, "1920x1440"}, {8, "5120x3840"}, {9, "640x480"},
                 {-2, "640x480"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        // The request is read when the platform starts, so each round sets it first and stops the
        // platform at its end. A scale of 3 gives 640 * 3 by 480 * 3, or 1920x1440.
        SetStartWindowScale(c.scale);
        SDL_Window* window = start();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(size_of(window), c.size);
        PlatformStop();
    }
}

TEST_F(WindowModeTest, F11AndAltEnterSwitchFullscreenAndTheChoiceIsRestored) {
    SetWindowSettingsFile(settings.c_str());
    SDL_Window* window = start();
    ASSERT_NE(window, nullptr);
    press(SDL_SCANCODE_F11, KMOD_NONE);
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_TRUE(fullscreen(window));
    // The choice is in the file as soon as the key has been handled, before the platform stops.
    EXPECT_NE(settings_text().find("fullscreen = 1\n"), std::string::npos) << settings_text();

    press(SDL_SCANCODE_RETURN, KMOD_LALT);
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_FALSE(fullscreen(window));
    EXPECT_NE(settings_text().find("fullscreen = 0\n"), std::string::npos) << settings_text();

    press(SDL_SCANCODE_RETURN, KMOD_NONE);  // Enter alone is the game's
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_FALSE(fullscreen(window));

    press(SDL_SCANCODE_KP_ENTER, KMOD_RALT);
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_TRUE(fullscreen(window));
    PlatformStop();

    // No fullscreen request was made on the test's side, so the file alone can bring fullscreen
    // back.
    window = start();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(fullscreen(window)) << settings_text();
}

TEST_F(WindowModeTest, AResizedWindowIsRememberedAndRestored) {
    SetWindowSettingsFile(settings.c_str());
    SDL_Window* window = start();
    ASSERT_NE(window, nullptr);
    // SDL reports the new size as an event, so the platform learns of it, and writes it, in the
    // PumpMessages that follows.
    SDL_SetWindowSize(window, 900, 700);
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_NE(settings_text().find("window = 900 700\n"), std::string::npos) << settings_text();
    // Fullscreen keeps the windowed size in the file.
    press(SDL_SCANCODE_F11, KMOD_NONE);
    EXPECT_EQ(PumpMessages(), 0);
    ASSERT_TRUE(fullscreen(window));
    EXPECT_NE(settings_text().find("window = 900 700\n"), std::string::npos) << settings_text();
    PlatformStop();

    // No settings file at all: nothing is read or written.
    SetWindowSettingsFile(nullptr);
    window = start();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(size_of(window), "640x480");
    EXPECT_FALSE(fullscreen(window));
    PlatformStop();

    // The run without a file left this one untouched, so it still holds fullscreen = 1 and the 900
    // x 700 window from before.
    SetWindowSettingsFile(settings.c_str());
    window = start();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(fullscreen(window));
    press(SDL_SCANCODE_F11, KMOD_NONE);
    EXPECT_EQ(PumpMessages(), 0);
    // The window started in fullscreen, so this size can only have come from the file.
    EXPECT_EQ(size_of(window), "900x700");
}

TEST_F(WindowModeTest, ThePictureIsScaledIntoTheWindowWithBarsAndTheBackBufferStaysAsDrawn) {
    SDL_Window* window = start();
    ASSERT_NE(window, nullptr);
    const int picture = LoadImageFile(write_test_picture(folder).c_str());
    ASSERT_GE(picture, 0);
    struct Case {
        int width, height, left, top, scale;
    };
    // The scale is the largest whole one that fits both ways, and the bars share what is left. For
    // 1400 x 1000 that is 2, with (1400 - 1280) / 2 = 60 and (1000 - 960) / 2 = 20. An odd
    // remainder rounds down on the left and top: (1001 - 640) / 2 gives 180 and (481 - 480) / 2
    // gives 0.
    const Case cases[] = {
        {1400, 1000, 60, 20, 2},
        {640, 480, 0, 0, 1},
        {1001, 481, 180, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        SDL_SetWindowSize(window, c.width, c.height);
        // Lets the platform take in the new size before the frame is drawn and presented.
        EXPECT_EQ(PumpMessages(), 0);
        ClearTarget();
        DrawImageAt(0, 0, picture);
        // A copy from before the present; the buffer is read once more afterwards, to show that
        // presenting did not scale it in place.
        const std::vector<std::uint8_t> drawn = back_buffer();
        PresentFrame();
        // Fetched again in each round, because resizing a window makes its earlier surface
        // invalid.
        SDL_Surface* shown = SDL_GetWindowSurface(window);
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->w, c.width);
        ASSERT_EQ(shown->h, c.height);
        // The pitch is in bytes and may be more than the width needs, so rows are stepped by pitch
        // / 4 pixels. This holds for 4-byte pixels only, which is asserted below before the reader
        // is first called.
        const PixelReader pixel = [shown](int x, int y) {
            const Uint32 value = static_cast<const Uint32*>(
                shown->pixels)[static_cast<size_t>(y) * (shown->pitch / 4) + x];
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            SDL_GetRGB(value, shown->format, &r, &g, &b);
            return Rgb{r, g, b};
        };
        ASSERT_EQ(shown->format->BytesPerPixel, 4);
        EXPECT_EQ(differences_from_scaled_picture(pixel, c.width, c.height, c.left, c.top, c.scale),
                  "");
        // The back buffer (the screenshot's source) is still the unscaled picture.
        EXPECT_EQ(pixel_at(drawn, 639, 479), test_picture_colour(639, 479));
        EXPECT_EQ(pixel_at(back_buffer(), 300, 200), test_picture_colour(300, 200));
    }
}

TEST_F(WindowModeTest, ASmallWindowShowsThePictureShrunkInside4To3) {
    SDL_Window* window = start();
    ASSERT_NE(window, nullptr);
    const int picture = LoadImageFile(write_test_picture(folder).c_str());
    ASSERT_GE(picture, 0);
    // Smaller than 640 x 480, so no whole scale fits. The width decides: 400 / 640 = 0.625, and
    // 480 * 0.625 = 300 rows.
    SDL_SetWindowSize(window, 400, 400);
    EXPECT_EQ(PumpMessages(), 0);
    ClearTarget();
    DrawImageAt(0, 0, picture);
    PresentFrame();
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->h, 400);
    // Counts the rows that are not black in column 200, the middle of the window. The bars are
    // black, so what is counted is the height of the picture.
    int lit_rows = 0;
    for (int y = 0; y < shown->h; ++y) {
        const Uint32 value = static_cast<const Uint32*>(
            shown->pixels)[static_cast<size_t>(y) * (shown->pitch / 4) + 200];
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        SDL_GetRGB(value, shown->format, &r, &g, &b);
        lit_rows += (r | g | b) != 0 ? 1 : 0;
    }
    EXPECT_EQ(lit_rows, 300) << "400 wide at 4:3 is 300 rows, with 50-row bars";
}

}  // namespace
}  // namespace platform_test
