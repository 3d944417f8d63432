// The options screen on the recording platform: how it is reached and left, how a row
// takes its key or button, and that every change reaches the platform and the file at once.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/bindings.h"
#include "game/scene.h"
#include "screen_fixture.h"

namespace {

using screens_test::ScreenTest;
using screens_test::Text;
using test_support::HeldInput;

constexpr int kF2 = 60;
constexpr int kF11 = 87;
constexpr int kA = 30;
constexpr int kJumpRow = 4;
constexpr int kChargeRow = 5;
constexpr int kPadJumpRow = 9;
constexpr int kDefaultsRow = 13;
constexpr int kMusicRow = 14;
constexpr int kEffectsRow = 15;
constexpr int kScaleRow = 16;
constexpr int kFullscreenRow = 17;
constexpr int kBackRow = 20;

std::string file_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class OptionsScreen : public ScreenTest {
  protected:
    // Opens the screen from the title with F2 and lets go.
    void open() {
        game.scene = Scene::Title;
        pass({{kF2}});
        ASSERT_EQ(game.scene, Scene::Options);
        pass();
    }
    // One press of an arrow: held for two passes, then let go. (A press seen for a single
    // pass moves twice, as in every menu of the game: the count of 1 is still there when
    // the next pass finds the key up.)
    void press(int key) {
        pass({{key}});
        pass({{key}});
        pass();
    }
    // Moves the arrow to a row with presses of down.
    void go_to(int row) {
        for (int i = 0; i < 30 && game.options_menu.row != row; ++i) {
            press(Key::Down);
        }
        ASSERT_EQ(game.options_menu.row, row);
    }
    // Decide on the current row, let go.
    void decide() {
        pass({{Key::Z}});
        pass();
    }
    bool drew(const std::string& wanted) {
        for (const Text& text : texts_with_font()) {
            if (text.text == wanted) {
                return true;
            }
        }
        for (const Text& text : plain_texts()) {
            if (text.text == wanted) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(OptionsScreen, F2OrThePadsBackOpensItAndCancelGoesBackWhereItCameFrom) {
    struct Case {
        Scene from;
        HeldInput open;
        HeldInput leave;
    };
    const Case cases[] = {
        {Scene::Title, {{kF2}}, {{Key::X}}},
        {Scene::StageSelect, {{kF2}}, {{Key::X}}},
        {Scene::Title, {{}, kPadBackBit}, {{}, PadBit::Button2}},
        {Scene::StageSelect, {{}, kPadBackBit}, {{}, kPadBackBit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        start_over();
        game.scene = c.from;
        game.menu.selected_stage = 3;
        pass(c.open);
        EXPECT_EQ(game.scene, Scene::Options);
        EXPECT_EQ(sounds(), std::vector<std::string>{"start sound/move.wav once"});
        // Still held: the screen waits for it to be let go and does not leave.
        passes(3, c.open);
        EXPECT_EQ(game.scene, Scene::Options);
        pass();
        // Cancel leaves once let go, so the screen below does not take it as its own.
        pass(c.leave);
        EXPECT_EQ(game.scene, Scene::Options);
        pass();
        EXPECT_EQ(game.scene, c.from);
        EXPECT_EQ(game.menu.selected_stage, 3) << "the screen below is as it was left";
    }
}

TEST_F(OptionsScreen, ARowTakesTheNextKeyAndAKeyOfAnotherActionSwaps) {
    open();
    go_to(kJumpRow);
    decide();
    EXPECT_TRUE(drew("キーを おしてね"));
    pass({{kA}});
    EXPECT_EQ(game.options.keys[static_cast<int>(KeyAction::Jump)], kA);
    EXPECT_EQ(sounds(), std::vector<std::string>{"start sound/move.wav once"});
    pass();
    EXPECT_EQ(game.options_menu.waiting, WaitNothing);

    // The game's decide now stands for A: Z chooses nothing.
    go_to(kChargeRow);
    decide();
    EXPECT_EQ(game.options_menu.waiting, WaitNothing) << "Z is no longer the decide key";
    pass({{kA}});
    pass();
    ASSERT_EQ(game.options_menu.waiting, WaitKey);
    // A is jump's: charge takes it and jump takes charge's old key, X.
    pass({{kA}});
    pass();
    EXPECT_EQ(game.options.keys[static_cast<int>(KeyAction::Charge)], kA);
    EXPECT_EQ(game.options.keys[static_cast<int>(KeyAction::Jump)], Key::X);
    const std::string kept = file_text(kOptionsFile);
    EXPECT_NE(kept.find("key.jump = 45\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("key.charge = 30\n"), std::string::npos) << kept;
    // What the platform answers for the game's own keys follows at once.
    fake_platform::set_key(Key::X, true);
    EXPECT_EQ(IsKeyDown(Key::Z), 1);
    EXPECT_EQ(IsKeyDown(Key::X), 0);
    fake_platform::release_all_keys();
}

TEST_F(OptionsScreen, KeysOfTheWindowAndTheOptionsAreRefusedAndTheRowWaitsOn) {
    open();
    go_to(kJumpRow);
    decide();
    for (int key : {kF2, kF11}) {
        SCOPED_TRACE(key);
        pass({{key}});
        EXPECT_EQ(game.options.keys[static_cast<int>(KeyAction::Jump)], Key::Z);
        EXPECT_TRUE(drew("そのキーは つかえません"));
        pass();
        EXPECT_EQ(game.options_menu.waiting, WaitKey) << "still waiting for a key";
    }
    EXPECT_FALSE(bind_key(game.options, KeyAction::Pause, 1)) << "Escape stays the quit key";
    pass({{kA}});
    EXPECT_EQ(game.options.keys[static_cast<int>(KeyAction::Jump)], kA);
}

TEST_F(OptionsScreen, TheDefaultsRowPutsEveryKeyAndButtonBack) {
    bind_key(game.options, KeyAction::Jump, kA);
    bind_pad_button(game.options, PadAction::Pause, 4);
    build_key_map(game.options, game.key_map);
    SetKeyMap(game.key_map);
    open();
    go_to(kDefaultsRow);
    pass({{kA}});  // A decides while it is jump's key
    pass();
    EXPECT_TRUE(game.options == Options{});
    EXPECT_NE(file_text(kOptionsFile).find("key.jump = 44\n"), std::string::npos);
    fake_platform::set_key(Key::Z, true);
    EXPECT_EQ(IsKeyDown(Key::Z), 1);
    fake_platform::release_all_keys();
}

TEST_F(OptionsScreen, APadRowTakesTheNextButtonAndTheGameReadsItAsTheActionsBit) {
    open();
    go_to(kPadJumpRow);
    decide();
    ASSERT_EQ(game.options_menu.waiting, WaitPadButton);
    EXPECT_TRUE(drew("ボタンを おしてね"));
    pass({{}, kPadBackBit});  // Back opens the options and cannot be chosen
    EXPECT_EQ(game.options.pad_buttons[static_cast<int>(PadAction::Jump)], 1);
    pass();
    const int button_y = 1 << (3 + 4);
    pass({{}, button_y});
    pass();
    EXPECT_EQ(game.options.pad_buttons[static_cast<int>(PadAction::Jump)], 4);
    EXPECT_EQ(map_pad_bits(button_y, game.options) & PadBit::Button1, PadBit::Button1);
    EXPECT_EQ(map_pad_bits(PadBit::Button1, game.options) & PadBit::Button1, 0)
        << "A no longer jumps";
    EXPECT_NE(file_text(kOptionsFile).find("pad.jump = 4\n"), std::string::npos);
}

TEST_F(OptionsScreen, LevelsStepWithinZeroToTenAndReachTheSoundAtOnce) {
    open();
    go_to(kMusicRow);
    press(Key::Right);
    EXPECT_EQ(game.options.music, 10) << "10 is the loudest";
    press(Key::Left);
    EXPECT_EQ(game.options.music, 9) << "one step a press";
    for (int i = 0; i < 12; ++i) {
        press(Key::Left);
    }
    EXPECT_EQ(game.options.music, 0);
    EXPECT_EQ(fake_platform::sound_volumes().music, 0);
    EXPECT_EQ(fake_platform::sound_volumes().effects, 10);

    go_to(kEffectsRow);
    pass({{Key::Left}});
    // The level is set before the move sound, so that sound is heard at the new level.
    const auto& calls = fake_platform::calls();
    int volume_at = -1;
    int sound_at = -1;
    for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
        if (calls[i].name == "SetSoundVolumes") {
            volume_at = i;
            EXPECT_EQ(calls[i].numbers, (std::vector<double>{0, 9}));
        } else if (calls[i].name == "StartSound") {
            sound_at = i;
        }
    }
    EXPECT_GE(volume_at, 0);
    EXPECT_GT(sound_at, volume_at);
    pass({{Key::Left}});
    pass();
    const std::string kept = file_text(kOptionsFile);
    EXPECT_NE(kept.find("music = 0\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("effects = 9\n"), std::string::npos) << kept;
}

TEST_F(OptionsScreen, TheWindowRowsSetTheScaleAndFullscreenAsThePlatformDoes) {
    open();
    go_to(kScaleRow);
    EXPECT_TRUE(drew("< x2 >"));
    press(Key::Right);
    EXPECT_EQ(fake_platform::window().scale, 3);
    EXPECT_TRUE(drew("< x3 >"));
    go_to(kFullscreenRow);
    EXPECT_TRUE(drew("OFF"));
    decide();
    EXPECT_EQ(fake_platform::window().fullscreen, 1);
    EXPECT_TRUE(drew("ON"));
}

TEST_F(OptionsScreen, TheBackRowReturnsWithDecideLatched) {
    game.scene = Scene::StageSelect;
    pass({{kF2}});
    pass();
    go_to(kBackRow);
    pass({{Key::Z}});
    EXPECT_EQ(game.scene, Scene::StageSelect);
    // The same press does not start a stage.
    pass({{Key::Z}});
    EXPECT_EQ(game.scene, Scene::StageSelect);
}

// Any of the pad's buttons can be an action's, the last one included; a number outside
// them binds nothing.
TEST(PadBindings, EveryButtonFromTheFirstToTheLastTakesItsAction) {
    const struct {
        int button;
        bool jumps;
    } cases[] = {{1, true}, {4, true}, {kPadButtons - 1, true}, {kPadButtons, true},
                 {0, false}, {kPadButtons + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Options options;
        options.pad_buttons[static_cast<int>(PadAction::Jump)] = c.button;
        // Its own button alone, or every button at once for a number that names none.
        int pressed = 0;
        for (int button = 1; button <= kPadButtons; ++button) {
            pressed |= button == c.button || !c.jumps ? 1 << (3 + button) : 0;
        }
        EXPECT_EQ((map_pad_bits(pressed, options) & PadBit::Button1) != 0, c.jumps);
        EXPECT_EQ(map_pad_bits(0, options) & PadBit::Button1, 0);
    }
}

}  // namespace
