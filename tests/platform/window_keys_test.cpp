// F11 and Alt+Enter switch fullscreen and never reach the game; the pointer hides itself in
// fullscreen only.
#include "platform/sdl/window_keys.h"

#include <gtest/gtest.h>

namespace {

using window_keys::FullscreenKeys;
using window_keys::kF11;
using window_keys::kKeypadEnter;
using window_keys::kReturn;

// SDL scancodes written as plain numbers, since this test includes no SDL header itself.
constexpr int kZ = 29;
constexpr int kLeftAlt = 226;

TEST(FullscreenKeys, WhichPressesSwitch) {
    struct Case {
        const char* what;
        int scancode;
        bool pressed, repeat, alt_held;
        bool switches;
    };
    const Case cases[] = {
        {"F11", kF11, true, false, false, true},
        {"F11 with Alt", kF11, true, false, true, true},
        {"F11 held down repeating", kF11, true, true, false, false},
        {"F11 released", kF11, false, false, false, false},
        {"Alt+Enter", kReturn, true, false, true, true},
        {"Alt+keypad Enter", kKeypadEnter, true, false, true, true},
        {"Enter alone", kReturn, true, false, false, false},
        {"Alt+Enter repeating", kReturn, true, true, true, false},
        {"Alt+Z", kZ, true, false, true, false},
        {"Alt itself", kLeftAlt, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each row, so that an Enter held back by one row cannot change the
        // answer of the next.
        FullscreenKeys keys;
        EXPECT_EQ(keys.on_key(c.scancode, c.pressed, c.repeat, c.alt_held), c.switches);
    }
}

TEST(FullscreenKeys, F11AndTheEnterOfAnAltEnterAreKeptFromTheGameUntilReleased) {
    FullscreenKeys keys;
    // F11 is kept before any press has been seen; Enter is kept only once a press of it has
    // switched.
    EXPECT_TRUE(keys.keeps_from_game(kF11));
    EXPECT_FALSE(keys.keeps_from_game(kReturn));
    EXPECT_FALSE(keys.keeps_from_game(kZ));

    ASSERT_TRUE(keys.on_key(kReturn, true, false, true));
    EXPECT_TRUE(keys.keeps_from_game(kReturn));
    // The hold is on the key that was pressed, so the other Enter still reaches the game.
    EXPECT_FALSE(keys.keeps_from_game(kKeypadEnter));
    // Alt let go first, Enter still held and repeating: still the window's.
    EXPECT_FALSE(keys.on_key(kReturn, true, true, false));
    EXPECT_TRUE(keys.keeps_from_game(kReturn));
    // The release ends the hold, though Alt is already up by now.
    keys.on_key(kReturn, false, false, false);
    EXPECT_FALSE(keys.keeps_from_game(kReturn));

    // A plain Enter belongs to the game, and Alt pressed while it is held changes nothing.
    EXPECT_FALSE(keys.on_key(kReturn, true, false, false));
    // The first press decides whose Enter it is; a repeat neither switches nor takes the key over.
    EXPECT_FALSE(keys.on_key(kReturn, true, true, true));
    EXPECT_FALSE(keys.keeps_from_game(kReturn));
}

TEST(FullscreenKeys, FocusLossReleasesTheHeldBackEnter) {
    FullscreenKeys keys;
    keys.on_key(kKeypadEnter, true, false, true);
    ASSERT_TRUE(keys.keeps_from_game(kKeypadEnter));
    // After focus loss the release may go to another window, and without this the key would stay
    // held back. F11 needs no such record, so it is still kept.
    keys.clear();
    EXPECT_FALSE(keys.keeps_from_game(kKeypadEnter));
    EXPECT_TRUE(keys.keeps_from_game(kF11));
}

TEST(PointerIdle, HidesAfterTwoStillSecondsInFullscreenOnly) {
    window_keys::PointerIdle pointer;
    pointer.moved(10000);
    // Times are in milliseconds: 10000 + 2000 = 12000 is the first moment the pointer is hidden.
    EXPECT_TRUE(pointer.shows(11999, true));
    EXPECT_FALSE(pointer.shows(12000, true));
    EXPECT_TRUE(pointer.shows(60000, false)) << "a window always shows it";
    // A move shows the hidden pointer and restarts the count, so it hides again at 12500 + 2000 =
    // 14500.
    pointer.moved(12500);
    EXPECT_TRUE(pointer.shows(12500, true));
    EXPECT_FALSE(pointer.shows(14500, true));
}

}  // namespace
