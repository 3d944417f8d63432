// The game's window on a real X server: Xvfb with a 1920 x 1080 screen, started for these
// tests by CTest through xvfb-run. The window's pixels are read back with xwd, the window is
// resized and the keys pressed with xdotool, as a player's desktop would.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "platform/platform_window.h"
#include "platform_test_support.h"
#include "scaled_picture.h"
#include "scratch_folder.h"
#include "x_window_id.h"

namespace platform_test {
namespace {

// A window image as xwd writes it.
struct WindowImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

std::uint32_t big_endian(const std::vector<unsigned char>& bytes, size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 |
           static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

int mask_shift(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Reads an XWD file of a 24- or 32-bit true-colour window; false when it is not one.
bool read_xwd(const std::string& path, WindowImage& image) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 100) {
        return false;
    }
    const auto field = [&](int index) { return big_endian(bytes, static_cast<size_t>(index) * 4); };
    const std::uint32_t header_size = field(0);
    const std::uint32_t byte_order = field(7);
    const std::uint32_t bits_per_pixel = field(11);
    const std::uint32_t bytes_per_line = field(12);
    const std::uint32_t red_mask = field(14);
    const std::uint32_t green_mask = field(15);
    const std::uint32_t blue_mask = field(16);
    const std::uint32_t colours = field(19);
    image.width = static_cast<int>(field(4));
    image.height = static_cast<int>(field(5));
    if (field(1) != 7 || field(2) != 2 || bits_per_pixel != 32) {
        return false;
    }
    const size_t start = header_size + static_cast<size_t>(colours) * 12;
    if (bytes.size() < start + static_cast<size_t>(bytes_per_line) * image.height) {
        return false;
    }
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const size_t at = start + static_cast<size_t>(y) * bytes_per_line + x * 4u;
            std::uint32_t value = 0;
            for (int i = 0; i < 4; ++i) {
                const int shift = byte_order == 0 ? 8 * i : 8 * (3 - i);
                value |= static_cast<std::uint32_t>(bytes[at + i]) << shift;
            }
            image.pixels[static_cast<size_t>(y) * image.width + x] =
                Rgb{static_cast<int>((value & red_mask) >> mask_shift(red_mask)),
                    static_cast<int>((value & green_mask) >> mask_shift(green_mask)),
                    static_cast<int>((value & blue_mask) >> mask_shift(blue_mask))};
        }
    }
    return true;
}

// Starts the window manager for the fullscreen tests, as every desktop has one: without
// it nothing on X makes a window fullscreen. Waits until it has taken over the screen.
pid_t launch_openbox() {
    const pid_t manager = fork();
    if (manager == 0) {
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    return manager;
}

pid_t start_window_manager() {
    pid_t manager = launch_openbox();
    const Uint64 give_up = SDL_GetTicks64() + 10000;
    while (manager > 0 && SDL_GetTicks64() < give_up) {
        // The window manager announces its desktops on the root window when it is ready.
        if (std::system("xdotool get_num_desktops >/dev/null 2>&1") == 0) {
            return manager;
        }
        // One that could not reach the display at once (on a busy machine) is started again.
        if (waitpid(manager, nullptr, WNOHANG) == manager) {
            manager = launch_openbox();
        }
        SDL_Delay(50);
    }
    if (manager > 0) {
        kill(manager, SIGTERM);
        waitpid(manager, nullptr, 0);
    }
    return -1;
}

// Runs a command of the X tools; its exit status.
int run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

class XvfbWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            if (std::getenv("NORUPORAN_XVFB_TEST") != nullptr) {
                FAIL() << "started to test on Xvfb, but no DISPLAY is set";
            }
            GTEST_SKIP() << "no X display: CTest runs these under xvfb-run";
        }
        folder = test_support::make_scratch_folder("noruporan-platform-test");
        settings = folder + "/settings.ini";
        SetWindowSettingsFile(settings.c_str());
    }
    void TearDown() override {
        PlatformStop();
        SetWindowSettingsFile(nullptr);
        if (window_manager > 0) {
            kill(window_manager, SIGTERM);
            waitpid(window_manager, nullptr, 0);
        }
    }

    // The fullscreen tests run under a window manager, as on a desktop.
    void with_window_manager() {
        window_manager = start_window_manager();
        ASSERT_GT(window_manager, 0) << "openbox starts (scripts/setup.sh installs it)";
    }

    // Starts the platform as the game does and waits for the window to be shown.
    SDL_Window* start() {
        SetWindowed(1);
        SetWindowCaption("ノルポラン！");
        if (PlatformStart() != 0) {
            ADD_FAILURE() << "the platform does not start on " << std::getenv("DISPLAY") << ": "
                          << SDL_GetError();
            return nullptr;
        }
        SetDrawTargetBack();
        ShowMouseCursor(1);
        window = SDL_GetWindowFromID(1);
        for (Uint32 id = 1; window == nullptr && id < 256; ++id) {
            window = SDL_GetWindowFromID(id);
        }
        if (window == nullptr) {
            return nullptr;
        }
        x_window = x_window_id(window);
        EXPECT_NE(x_window, "") << "SDL_VIDEODRIVER=x11 is set for this test";
        picture = LoadImageFile(write_test_picture(folder).c_str());
        EXPECT_GE(picture, 0);
        return window;
    }

    // Runs passes of the test picture until the condition holds; false when it never does
    // within ten seconds, however busy the machine.
    bool passes_until(const std::function<bool()>& condition) {
        const Uint64 give_up = SDL_GetTicks64() + 10000;
        while (SDL_GetTicks64() < give_up) {
            ClearTarget();
            DrawImageAt(0, 0, picture);
            PresentFrame();
            EXPECT_EQ(PumpMessages(), 0);
            if (condition()) {
                // Two more passes so the X server holds the latest picture.
                for (int i = 0; i < 2; ++i) {
                    ClearTarget();
                    DrawImageAt(0, 0, picture);
                    PresentFrame();
                    PumpMessages();
                }
                return true;
            }
        }
        return false;
    }

    std::string size() const {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        return std::to_string(width) + "x" + std::to_string(height);
    }

    // Where the window is, for the messages of failed checks.
    std::string place() const {
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(window, &x, &y);
        return size() + " at " + std::to_string(x) + ", " + std::to_string(y);
    }

    bool fullscreen() const {
        return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
               SDL_WINDOW_FULLSCREEN_DESKTOP;
    }

    // The window's pixels as the X server holds them.
    WindowImage shown() {
        WindowImage image;
        const std::string path = folder + "/window.xwd";
        EXPECT_EQ(run("xwd -silent -id " + x_window + " -out " + path), 0) << "xwd is installed";
        EXPECT_TRUE(read_xwd(path, image)) << path;
        return image;
    }

    static std::string differences(const WindowImage& image, int left, int top, int scale) {
        return differences_from_scaled_picture([&image](int x, int y) { return image.at(x, y); },
                                               image.width, image.height, left, top, scale);
    }

    std::string folder;
    std::string settings;
    SDL_Window* window = nullptr;
    std::string x_window;
    int picture = -1;
    pid_t window_manager = -1;
};

TEST_F(XvfbWindowTest, OpensAtTwiceAndAResizeTo1920x1080ShowsExactlyTwiceWithCentredBars) {
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(passes_until([] { return true; }));
    EXPECT_EQ(size(), "1280x960");
    WindowImage image = shown();
    ASSERT_EQ(image.width, 1280) << place();
    ASSERT_EQ(image.height, 960) << place();
    EXPECT_EQ(differences(image, 0, 0, 2), "");

    ASSERT_EQ(run("xdotool windowmove " + x_window + " 0 0 windowsize " + x_window + " 1920 1080"),
              0)
        << "xdotool is installed";
    ASSERT_TRUE(passes_until([this] { return size() == "1920x1080"; })) << size();
    int output_width = 0;
    int output_height = 0;
    SDL_GetWindowSizeInPixels(window, &output_width, &output_height);
    EXPECT_EQ(output_width, 1920);
    EXPECT_EQ(output_height, 1080);
    image = shown();
    ASSERT_EQ(image.width, 1920);
    ASSERT_EQ(image.height, 1080);
    EXPECT_EQ(differences(image, 320, 60, 2), "");
    // The screenshot's source is still the picture as drawn.
    EXPECT_EQ(pixel_at(back_buffer(), 639, 0), test_picture_colour(639, 0));

    PlatformStop();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(size(), "1920x1080") << "the resized window is restored";
}

TEST_F(XvfbWindowTest, F11AndAltEnterSwitchFullscreenAndBackAndNeverReachTheGame) {
    constexpr int kF11Code = 0x57;
    constexpr int kEnterCode = 0x1C;
    with_window_manager();
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(passes_until([] { return true; }));
    ASSERT_EQ(size(), "1280x960");
    const Uint8* keyboard = SDL_GetKeyboardState(nullptr);

    ASSERT_EQ(run("xdotool keydown F11"), 0);
    EXPECT_TRUE(passes_until([&] { return keyboard[SDL_SCANCODE_F11] != 0; }));
    EXPECT_EQ(IsKeyDown(kF11Code), 0) << "F11 is held, but it is the window's";
    ASSERT_EQ(run("xdotool keyup F11"), 0);
    ASSERT_TRUE(passes_until([this] { return fullscreen() && size() == "1920x1080"; })) << size();
    WindowImage image = shown();
    ASSERT_EQ(image.width, 1920);
    ASSERT_EQ(image.height, 1080);
    EXPECT_EQ(differences(image, 320, 60, 2), "");
    EXPECT_NE(std::ifstream(settings).peek(), EOF) << "the choice is written at once";

    ASSERT_EQ(run("xdotool key F11"), 0);
    ASSERT_TRUE(passes_until([this] { return !fullscreen() && size() == "1280x960"; })) << size();
    image = shown();
    ASSERT_EQ(image.width, 1280) << place();
    EXPECT_EQ(differences(image, 0, 0, 2), "");

    ASSERT_EQ(run("xdotool keydown alt keydown Return"), 0);
    EXPECT_TRUE(passes_until([&] { return keyboard[SDL_SCANCODE_RETURN] != 0 && fullscreen(); }));
    EXPECT_EQ(IsKeyDown(kEnterCode), 0) << "the Enter of Alt+Enter is the window's";
    ASSERT_EQ(run("xdotool keyup alt"), 0);
    passes_until([&] { return (SDL_GetModState() & KMOD_ALT) == 0; });
    EXPECT_EQ(IsKeyDown(kEnterCode), 0) << "until it is released";
    ASSERT_EQ(run("xdotool keyup Return"), 0);
    ASSERT_TRUE(passes_until([&] { return keyboard[SDL_SCANCODE_RETURN] == 0; }));

    // Enter alone is the game's and switches nothing.
    ASSERT_EQ(run("xdotool keydown Return"), 0);
    EXPECT_TRUE(passes_until([&] { return IsKeyDown(kEnterCode) != 0; }));
    EXPECT_TRUE(fullscreen());
    ASSERT_EQ(run("xdotool keyup Return"), 0);
    passes_until([&] { return keyboard[SDL_SCANCODE_RETURN] == 0; });

    PlatformStop();
    ASSERT_NE(start(), nullptr);
    EXPECT_TRUE(passes_until([this] { return fullscreen() && size() == "1920x1080"; }))
        << "fullscreen is restored";
}

TEST_F(XvfbWindowTest, ThePointerHidesWhenStillInFullscreenAndShowsOnMovement) {
    with_window_manager();
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(run("xdotool mousemove 600 500"), 0);
    ASSERT_TRUE(passes_until([] { return true; }));
    // In a window it stays, however long it rests.
    const Uint64 rest_until = SDL_GetTicks64() + 2500;
    passes_until([&] { return SDL_GetTicks64() >= rest_until; });
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    ASSERT_EQ(run("xdotool key F11"), 0);
    ASSERT_TRUE(passes_until([this] { return fullscreen(); }));
    EXPECT_TRUE(passes_until([] { return SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE; }))
        << "hidden after two still seconds";
    ASSERT_EQ(run("xdotool mousemove 700 520"), 0);
    EXPECT_TRUE(passes_until([] { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }));
}

}  // namespace
}  // namespace platform_test
