// The window mode on SDL's dummy video and audio drivers: the window itself, closing, the
// hold while the window is inactive, the pacing when vsync does nothing, sound voices, and
// joypad hot-plugging through SDL's virtual joysticks.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "game/bindings.h"
#include "platform/platform.h"
#include "run/controls.h"
#include "platform/platform_headless.h"
#include "platform_test_support.h"

namespace platform_test {
namespace {

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetWindowed(1);
        SetScreenMode(640, 480, 32, 60);
        SetWindowIconResource(100);
        SetWindowScale(1.0, -1.0);
        SetWindowCaption("ノルポラン！");
        ASSERT_EQ(PlatformStart(), 0);
        SetDrawTargetBack();
        ShowMouseCursor(1);
    }
    void TearDown() override { PlatformStop(); }

    static SDL_Window* the_window() {
        for (Uint32 id = 1; id < 256; ++id) {
            if (SDL_Window* window = SDL_GetWindowFromID(id)) {
                return window;
            }
        }
        return nullptr;
    }

    static void push_window_event(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        SDL_PushEvent(&event);
    }

    test_support::ScratchFolder scratch{"noruporan-window-test"};
    std::string folder = scratch.path();
};

TEST_F(WindowTest, OpensAResizableWindowWithTheCaptionAndPointer) {
    SDL_Window* window = the_window();
    ASSERT_NE(window, nullptr);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // The dummy display is 1024 x 768: only 1x fits.
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "ノルポラン！");
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(PumpMessages(), 0);
}

TEST_F(WindowTest, DrawingGoesToTheBackBufferTheScreenshotReads) {
    write_solid_png(folder + "/red.png", 4, 4, Rgb{250, 0, 0}, 255);
    const int red = LoadImageFile((folder + "/red.png").c_str());
    ASSERT_GE(red, 0);
    ClearTarget();
    DrawImageAt(30, 40, red);
    const std::vector<std::uint8_t> rgb = back_buffer();
    EXPECT_EQ(pixel_at(rgb, 31, 41), (Rgb{250, 0, 0}));
    EXPECT_EQ(count_lit(rgb), 16);
}

TEST_F(WindowTest, ClosingTheWindowEndsThePump) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_NE(PumpMessages(), 0);
}

TEST_F(WindowTest, AnInactiveWindowHoldsThePumpUntilItIsActiveAgain) {
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    // Read the clock before the helper starts: on a busy machine it may begin its delay long
    // before this thread gets to run again.
    const Uint64 before = SDL_GetTicks64();
    std::thread later([] {
        SDL_Delay(150);
        push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    });
    const int result = PumpMessages();
    const Uint64 held = SDL_GetTicks64() - before;
    later.join();
    EXPECT_EQ(result, 0);
    EXPECT_GE(held, 140u);
}

TEST_F(WindowTest, ClosingWhileHeldStillEndsThePump) {
    push_window_event(SDL_WINDOWEVENT_MINIMIZED);
    std::thread later([] {
        SDL_Delay(100);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    const int result = PumpMessages();
    later.join();
    EXPECT_NE(result, 0);
}

TEST_F(WindowTest, PresentingKeepsToSixtyPassesPerSecondWhenVsyncDoesNothing) {
    // The dummy driver ignores vsync, like many real ones.
    PresentFrame();
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 before = SDL_GetPerformanceCounter();
    for (int pass = 0; pass < 30; ++pass) {
        ClearTarget();
        PresentFrame();
        PumpMessages();
    }
    const double seconds =
        static_cast<double>(SDL_GetPerformanceCounter() - before) / static_cast<double>(frequency);
    // A pass may start up to three periods late and the next ones then catch up on the
    // schedule, so 30 passes after a late one span at least 27 periods. Without pacing
    // they take a few milliseconds.
    EXPECT_GE(seconds, 27.0 / 60.0);
    EXPECT_LT(seconds, 1.5) << "a very busy machine can stretch this, never shorten it";
}

TEST_F(WindowTest, EachSoundHasThreeVoicesUsedInTurnAndHaltStopsThemAll) {
    write_wav(folder + "/long.wav", 22050 * 3);
    const int first = LoadSoundFile((folder + "/long.wav").c_str());
    const int second = LoadSoundFile((folder + "/long.wav").c_str());
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the dummy audio device opens";
    const int base = second * 3;
    StartSound(second, kSoundOnce);
    EXPECT_EQ(Mix_Playing(base) + Mix_Playing(base + 1) + Mix_Playing(base + 2), 1);
    StartSound(second, kSoundLoop);
    StartSound(second, kSoundOnce);
    EXPECT_EQ(Mix_Playing(base) + Mix_Playing(base + 1) + Mix_Playing(base + 2), 3);
    EXPECT_EQ(Mix_Playing(first * 3) + Mix_Playing(first * 3 + 1) + Mix_Playing(first * 3 + 2), 0);
    StartSound(second, kSoundOnce);  // the fourth takes the first voice again
    EXPECT_EQ(Mix_Playing(-1), 3);
    HaltSound(second);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(WindowTest, TheOptionsWindowChoiceSizesTheWindowAndSwitchesFullscreen) {
    SDL_Window* window = the_window();
    ASSERT_NE(window, nullptr);
    SetWindowChoice(3, 0);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1440);
    int scale = 0;
    int fullscreen = -1;
    GetWindowChoice(&scale, &fullscreen);
    EXPECT_EQ(scale, 3);
    EXPECT_EQ(fullscreen, 0);

    SetWindowChoice(0, 1);
    GetWindowChoice(&scale, &fullscreen);
    EXPECT_EQ(fullscreen, 1);
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_EQ(scale, 3) << "the windowed scale is kept while fullscreen";

    SetWindowChoice(0, 0);
    GetWindowChoice(&scale, &fullscreen);
    EXPECT_EQ(fullscreen, 0);
    EXPECT_EQ(scale, 3);
}

class JoypadTest : public WindowTest {
  protected:
    // Plugs in a virtual pad and lets the backend see the device-added event.
    SDL_Joystick* plug_in(SDL_JoystickType type, int axes, int buttons) {
        const int index = SDL_JoystickAttachVirtual(type, axes, buttons, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* handle = SDL_JoystickOpen(index);  // the test's own, to move it
        EXPECT_EQ(PumpMessages(), 0);
        return handle;
    }
    void unplug(SDL_Joystick* handle) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(handle);
        SDL_JoystickClose(handle);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
        EXPECT_EQ(PumpMessages(), 0);
    }
};

TEST_F(JoypadTest, GameControllerButtonsAndStickGiveTheirBitsUntilUnplugged) {
    EXPECT_EQ(ReadPadBits(1), 0);
    SDL_Joystick* pad = plug_in(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15);
    ASSERT_NE(pad, nullptr);
    // SDL's virtual controller mapping: buttons a, b, x, y, back, guide, start, leftstick,
    // rightstick, leftshoulder, rightshoulder as joystick buttons 0..10; left stick x/y as
    // axes 0/1.
    SDL_JoystickSetVirtualButton(pad, 0, 1);  // A
    SDL_JoystickSetVirtualButton(pad, 8, 1);  // right-stick press
    SDL_JoystickSetVirtualAxis(pad, 0, 32767 / 3);
    SDL_JoystickSetVirtualAxis(pad, 1, -13107);
    PumpMessages();
    EXPECT_EQ(ReadPadBits(1), 16 | 8192 | 8);
    SDL_JoystickSetVirtualButton(pad, 0, 0);
    SDL_JoystickSetVirtualButton(pad, 8, 0);
    SDL_JoystickSetVirtualButton(pad, 9, 1);  // left shoulder: button 5
    SDL_JoystickSetVirtualAxis(pad, 0, 13107);
    SDL_JoystickSetVirtualAxis(pad, 1, 0);
    PumpMessages();
    EXPECT_EQ(ReadPadBits(1), (16 << 4) | 4);
    unplug(pad);
    EXPECT_EQ(ReadPadBits(1), 0);
}

TEST_F(JoypadTest, ARawJoystickCountsItsButtonsInOrderAndAPadPluggedLaterTakesOver) {
    SDL_Joystick* raw = plug_in(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 16);
    ASSERT_NE(raw, nullptr);
    SDL_JoystickSetVirtualButton(raw, 12, 1);
    SDL_JoystickSetVirtualAxis(raw, 1, 20000);
    PumpMessages();
    EXPECT_EQ(ReadPadBits(1), (16 << 12) | 1);
    unplug(raw);
    EXPECT_EQ(ReadPadBits(1), 0);
    SDL_Joystick* second = plug_in(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4);
    ASSERT_NE(second, nullptr);
    SDL_JoystickSetVirtualButton(second, 1, 1);
    PumpMessages();
    EXPECT_EQ(ReadPadBits(1), 32);
    unplug(second);
}

TEST_F(JoypadTest, ThePlayersButtonsTurnIntoTheActionsBitsTheGameReads) {
    SDL_Joystick* pad = plug_in(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15);
    ASSERT_NE(pad, nullptr);
    Options options;
    ASSERT_TRUE(bind_pad_button(options, PadAction::Jump, 3));   // X
    ASSERT_TRUE(bind_pad_button(options, PadAction::Ghost, 4));  // Y
    struct Case {
        int virtual_button;  // in SDL's virtual controller order: a, b, x, y, ...
        int game_bits;       // what the game reads, stick apart
    };
    const Case cases[] = {
        {0, 0},                           // A: jump's no more
        {2, PadBit::Button1},             // X: jump
        {3, kPadGhostBit},                // Y: the ghost
        {1, PadBit::Button2},             // B: still charge
        {8, PadBit::Button10},            // right-stick press: still pause
        {4, kPadBackBit},                 // Back: the options, never an action
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.virtual_button);
        SDL_JoystickSetVirtualButton(pad, c.virtual_button, 1);
        PumpMessages();
        const int game_bits = map_pad_bits(ReadPadBits(1), options);
        EXPECT_EQ(game_bits & (PadBit::Button1 | PadBit::Button2 | PadBit::Button10 |
                               kPadGhostBit | kPadBackBit),
                  c.game_bits);
        SDL_JoystickSetVirtualButton(pad, c.virtual_button, 0);
        PumpMessages();
    }
    unplug(pad);
}

}  // namespace
}  // namespace platform_test
