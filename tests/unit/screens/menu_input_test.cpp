// How the menus turn held keys into single moves and presses: the counters of each menu
// with their own both-keys rule, and the decide latch carried from one screen to the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/input.h"
#include "screen_fixture.h"

namespace screens_test {
namespace {

class MenuInput : public ScreenTest {
  protected:
    // The cursor field a scene moves.
    int cursor() const {
        return game.scene == Scene::StageSelect ? game.menu.selected_stage : game.menu.menu_cursor;
    }

    // Runs one pass per entry of `script` and returns the cursor after each pass and the
    // number of move sounds heard in all of them.
    std::vector<int> cursor_after(const std::vector<HeldInput>& script,
                                  int* move_sounds = nullptr) {
        std::vector<int> seen;
        int sounds_heard = 0;
        for (const HeldInput& held : script) {
            pass(held);
            seen.push_back(cursor());
            for (const std::string& sound : sounds()) {
                sounds_heard += sound == "start sound/move.wav once" ? 1 : 0;
            }
        }
        if (move_sounds != nullptr) {
            *move_sounds = sounds_heard;
        }
        return seen;
    }
};

const HeldInput kNone{};

TEST_F(MenuInput, AHeldKeyMovesOnceWithOneSoundInTheTitle) {
    game.scene = Scene::Title;
    int heard = 0;
    const HeldInput down{{Key::Down}};
    const HeldInput up{{Key::Up}};
    EXPECT_EQ(cursor_after({down, down, down, down, kNone, down, down, kNone}, &heard),
              (std::vector<int>{2, 2, 2, 2, 2, 3, 3, 3}));
    EXPECT_EQ(heard, 2);
    // And around both ends.
    EXPECT_EQ(cursor_after({down, down, kNone, up, up, kNone}),
              (std::vector<int>{1, 1, 1, 3, 3, 3}));
}

// The title zeroes its counter when both arrow keys are down, after the move: the second
// key moves the cursor a second time, then nothing moves. The same pair pressed together
// never moves it.
TEST_F(MenuInput, TitleOppositeKeys) {
    game.scene = Scene::Title;
    game.menu.menu_cursor = 2;
    const HeldInput up{{Key::Up}};
    const HeldInput both{{Key::Up, Key::Down}};
    int heard = 0;
    EXPECT_EQ(cursor_after({up, both, both, both}, &heard), (std::vector<int>{1, 3, 3, 3}));
    EXPECT_EQ(heard, 2);

    EXPECT_EQ(cursor_after({kNone, both, both}), (std::vector<int>{3, 3, 3}));
}

// The both-keys rule looks at the keys only: the up key with the pad's down direction
// leaves the counter at -1, so the cursor moves up in every pass.
TEST_F(MenuInput, TitleUpKeyWithPadDownKeepsMoving) {
    game.scene = Scene::Title;
    game.menu.menu_cursor = 3;
    const HeldInput mixed{{Key::Up}, PadBit::Down};
    int heard = 0;
    EXPECT_EQ(cursor_after({{{Key::Up}}, mixed, mixed, mixed}, &heard),
              (std::vector<int>{2, 1, 3, 2}));
    EXPECT_EQ(heard, 4);
}

// Pause and the erase dialog have no both-keys rule: once the counter is at +-1 the second
// key holds it there and the cursor steps every pass, silently.
TEST_F(MenuInput, PauseAndEraseCounterStaysAtOneWhileBothKeysAreHeld) {
    struct Case {
        Scene scene;
        int first_key;
        int other_key;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {Scene::Pause, Key::Down, Key::Up, {2, 3, 1, 2, 3}},
        {Scene::Pause, Key::Up, Key::Down, {3, 2, 1, 3, 2}},
        {Scene::EraseRecords, Key::Right, Key::Left, {2, 1, 2, 1, 2}},
        {Scene::EraseRecords, Key::Left, Key::Right, {2, 1, 2, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scene));
        start_over();
        game.scene = c.scene;
        game.menu.menu_cursor = 1;
        const HeldInput both{{c.first_key, c.other_key}};
        int heard = 0;
        EXPECT_EQ(cursor_after({{{c.first_key}}, both, both, both, both}, &heard), c.rows);
        EXPECT_EQ(game.menu.cursor_step,
                  c.first_key == Key::Down || c.first_key == Key::Right ? 1 : -1);
        EXPECT_EQ(heard, 0);
        EXPECT_EQ(game.scene, c.scene);
    }
}

// Both arrow keys zero the counter instead of moving: no second move when the other key is
// added, none while both are held, even when both go down in the same pass. Letting go of
// one of them leaves the other as a fresh press.
TEST_F(MenuInput, StageSelectNeverMovesWhileBothArrowKeysAreHeld) {
    game.scene = Scene::StageSelect;
    const HeldInput left{{Key::Left}};
    const HeldInput both{{Key::Left, Key::Right}};
    int heard = 0;
    EXPECT_EQ(cursor_after({left, both, both, kNone, both, both, {{Key::Right}}}, &heard),
              (std::vector<int>{3, 3, 3, 3, 3, 3, 1}));
    EXPECT_EQ(heard, 2);
}

// The both-keys rule looks at the keys only: the stick pushed left and then both pad
// directions leave the counter at -1, and the selection steps in every pass.
TEST_F(MenuInput, StageSelectBothPadDirectionsKeepMoving) {
    game.scene = Scene::StageSelect;
    game.menu.selected_stage = 2;
    const HeldInput pad_both{{}, PadBit::Left | PadBit::Right};
    int heard = 0;
    EXPECT_EQ(cursor_after({{{}, PadBit::Left}, pad_both, pad_both}, &heard),
              (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(heard, 3);
}

// The decide press that starts a stage stays latched through the countdown, the run and the
// way back, so a decide still held on the stage-select screen waits for a release.
TEST_F(MenuInput, DecideLatchCarriedFromTheStageStart) {
    const HeldInput z{{Key::Z}};
    game.scene = Scene::StageSelect;
    pass(z);
    ASSERT_EQ(game.scene, Scene::Countdown);
    passes(181, z);
    ASSERT_EQ(game.scene, Scene::Run);
    game.scene = Scene::ReturnToSelect;  // as the run's end hands over; the run never reads decide
    passes(20, z);
    ASSERT_EQ(game.scene, Scene::StageSelect);
    passes(5, z);
    EXPECT_EQ(game.scene, Scene::StageSelect);
    pass();
    pass(z);
    EXPECT_EQ(game.scene, Scene::Countdown);
}

// Decide let go of inside the pause menu clears the latch: after a resume by cancel and the
// end of the run, the same decide held through the way back acts on the first stage-select
// pass.
TEST_F(MenuInput, DecideReleasedInThePauseActsAtOnceOnReturn) {
    const HeldInput z{{Key::Z}};
    game.menu.decide_latch = 1;  // from the press that started the stage
    game.scene = Scene::Pause;
    game.menu.menu_cursor = 3;
    pass(z);
    EXPECT_EQ(game.scene, Scene::Pause) << "latched from the stage start";
    pass();
    pass({{Key::X}});
    ASSERT_EQ(game.scene, Scene::Run);
    game.scene = Scene::ReturnToSelect;  // as the end of the run hands over
    passes(20, z);
    ASSERT_EQ(game.scene, Scene::StageSelect);
    pass(z);
    EXPECT_EQ(game.scene, Scene::Countdown);
}

// A resume by decide leaves the latch clear, so decide held when the menu opens again
// resumes at once; a resume by cancel, with decide never pressed, does the same.
TEST_F(MenuInput, PauseResumedByDecideResumesAgainAtOnce) {
    const HeldInput z{{Key::Z}};
    game.scene = Scene::Pause;
    pass(z);
    ASSERT_EQ(game.scene, Scene::Run);
    game.scene = Scene::Pause;  // as the run hands over when the pause control is held
    pass(z);
    EXPECT_EQ(game.scene, Scene::Run);
}

TEST_F(MenuInput, HowToPlayPagesTurnOncePerPress) {
    const HeldInput z{{Key::Z}};
    const HeldInput x{{Key::X}};
    game.scene = Scene::Title;
    game.menu.menu_cursor = 2;
    pass(z);
    ASSERT_EQ(game.scene, Scene::HowToPlay);
    passes(3, z);
    EXPECT_EQ(game.menu.help_page, 1) << "the press that opened the pages";
    pass();
    EXPECT_EQ(passes(1, z), std::vector<std::string>{"start sound/move.wav once"});
    EXPECT_EQ(game.menu.help_page, 2);
    pass();
    EXPECT_TRUE(passes(1, z).empty()) << "no turn and no sound past page 2";
    EXPECT_EQ(game.menu.help_page, 2);

    passes(3, x);
    EXPECT_EQ(game.menu.help_page, 1) << "a held cancel turns back once";
    EXPECT_EQ(game.scene, Scene::HowToPlay);
    pass();
    pass(x);
    EXPECT_EQ(game.scene, Scene::Title);
    pass({{Key::X, Key::Z}});
    EXPECT_EQ(game.scene, Scene::Title) << "cancel latched decide, and the title ignores cancel";
    EXPECT_EQ(arrow().y, 360) << "the arrow still on the second row";
}

// The chord opens the dialog on "no"; one decide press goes back without erasing. D and S
// still held then reopen the dialog in the title's first pass.
TEST_F(MenuInput, EraseDialogOpensOnNoAndReopensWhileTheChordIsHeld) {
    game.records.cleared[0] = 1;
    game.scene = Scene::Title;
    pass({{Key::D, Key::S}});
    ASSERT_EQ(game.scene, Scene::EraseRecords);
    pass({{Key::D, Key::S}});
    EXPECT_EQ(arrow().x, 370) << "the arrow on \"いいえ\"";
    pass({{Key::D, Key::S, Key::Z}});
    EXPECT_EQ(game.scene, Scene::Title);
    EXPECT_EQ(game.records.cleared[0], 1);
    pass({{Key::D, Key::S}});
    EXPECT_EQ(game.scene, Scene::EraseRecords);
    EXPECT_EQ(game.menu.menu_cursor, 2);
}

TEST_F(MenuInput, EraseMessageWaitsForAFreshDecideAndIgnoresCancel) {
    const HeldInput z{{Key::Z}};
    game.scene = Scene::EraseRecords;
    game.menu.menu_cursor = 1;
    pass(z);
    ASSERT_EQ(game.menu.erase_phase, 1);
    passes(3, z);
    pass({{Key::X}});
    EXPECT_EQ(game.scene, Scene::EraseRecords);
    EXPECT_EQ(game.menu.erase_phase, 1);
    pass(z);
    EXPECT_EQ(game.scene, Scene::Title);
}

}  // namespace
}  // namespace screens_test
