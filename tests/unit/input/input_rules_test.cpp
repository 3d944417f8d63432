// The latch and press-counter rules that every menu and the run share.
#include <gtest/gtest.h>

#include <vector>

#include "game/input.h"
#include "fake_platform.h"
#include "held_input.h"

namespace {

using test_support::HeldInput;

class InputRules : public ::testing::Test {
  protected:
    void SetUp() override { fake_platform::reset(); }

    // Runs one pass of the press-counter rule with exactly these inputs held.
    int pass(const PressCounterMenu& menu, const HeldInput& held) {
        fake_platform::release_all_keys();
        for (int key : held.keys) {
            fake_platform::set_key(key, true);
        }
        return step_press_counter(counter, cursor, menu, held.pad);
    }

    int counter = 0;
    int cursor = 1;
};

TEST_F(InputRules, LatchActsOncePerPress) {
    int latch = 0;
    std::vector<bool> acted;
    const int pad_sequence[] = {PadBit::Button1, PadBit::Button1, PadBit::Button1, 0,
                                PadBit::Button1};
    for (int pad : pad_sequence) {
        release_latch(latch, kDecide, pad);
        const bool act = fresh_press(latch, kDecide, pad);
        if (act) {
            latch = 1;
        }
        acted.push_back(act);
    }
    EXPECT_EQ(acted, (std::vector<bool>{true, false, false, false, true}));
}

TEST_F(InputRules, KeyAndPadBitAreTestedSeparately) {
    fake_platform::set_key(Key::X, true);
    EXPECT_TRUE(control_held(kCancel, 0));
    fake_platform::set_key(Key::X, false);
    EXPECT_TRUE(control_held(kCancel, PadBit::Button2));
    EXPECT_FALSE(control_held(kCancel, PadBit::Button1));
    int latch = 1;
    release_latch(latch, kCancel, PadBit::Button2);
    EXPECT_EQ(latch, 1) << "a held pad bit keeps the latch";
}

TEST_F(InputRules, HeldKeyMovesOnceInEveryMenu) {
    for (const PressCounterMenu& menu : {kTitleMenu, kEraseMenu, kPauseMenu, kStageMenu}) {
        counter = 0;
        cursor = 1;
        std::vector<int> moves;
        for (int i = 0; i < 5; ++i) {
            moves.push_back(pass(menu, {{menu.plus.key}}));
        }
        moves.push_back(pass(menu, {}));
        moves.push_back(pass(menu, {{menu.plus.key}}));
        EXPECT_EQ(moves, (std::vector<int>{1, 0, 0, 0, 0, 0, 1}));
        EXPECT_EQ(cursor, menu.last == 2 ? 1 : 3) << "two presses from the first row";
    }
}

TEST_F(InputRules, CursorWrapsAtBothEnds) {
    cursor = 1;
    pass(kTitleMenu, {{Key::Up}});
    pass(kTitleMenu, {{Key::Up}});
    EXPECT_EQ(cursor, 3);
    pass(kTitleMenu, {});
    pass(kTitleMenu, {{Key::Down}});
    pass(kTitleMenu, {{Key::Down}});
    EXPECT_EQ(cursor, 1);
    cursor = 2;
    pass(kEraseMenu, {});
    pass(kEraseMenu, {{Key::Right}});
    pass(kEraseMenu, {{Key::Right}});
    EXPECT_EQ(cursor, 1);
}

// A key held for exactly one pass leaves the counter at +-1 into the next pass, whose move
// test comes before its release test: the cursor moves twice.
TEST_F(InputRules, OnePassTapMovesTwice) {
    cursor = 1;
    EXPECT_EQ(pass(kTitleMenu, {{Key::Down}}), 1);
    EXPECT_EQ(pass(kTitleMenu, {}), 1);
    EXPECT_EQ(pass(kTitleMenu, {}), 0);
    EXPECT_EQ(cursor, 3);
    // The stage-select screen releases before it moves, so a tap moves once there.
    cursor = 1;
    EXPECT_EQ(pass(kStageMenu, {{Key::Right}}), 1);
    EXPECT_EQ(pass(kStageMenu, {}), 0);
    EXPECT_EQ(cursor, 2);
}

TEST_F(InputRules, OppositeKeysInTheSamePassCancel) {
    for (const PressCounterMenu& menu : {kTitleMenu, kEraseMenu, kPauseMenu, kStageMenu}) {
        counter = 0;
        cursor = 2;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(pass(menu, {{menu.minus.key, menu.plus.key}}), 0);
        }
        EXPECT_EQ(cursor, 2);
    }
}

// The second key added one pass after the first: each menu's own both-keys rule decides.
struct AddedKeyCase {
    const char* name;
    PressCounterMenu menu;
    std::vector<int> expected_moves;  // first pass (minus only), then four passes with both
};

class AddedOppositeKey : public InputRules, public ::testing::WithParamInterface<AddedKeyCase> {};

TEST_P(AddedOppositeKey, FollowsTheMenusRule) {
    const AddedKeyCase& c = GetParam();
    cursor = 2;
    std::vector<int> moves;
    moves.push_back(pass(c.menu, {{c.menu.minus.key}}));
    for (int i = 0; i < 4; ++i) {
        moves.push_back(pass(c.menu, {{c.menu.minus.key, c.menu.plus.key}}));
    }
    EXPECT_EQ(moves, c.expected_moves);
}

INSTANTIATE_TEST_SUITE_P(
    Menus, AddedOppositeKey,
    ::testing::Values(
        // Title: the counter is back at -1 after the zeroing, so the arrow moves up again once.
        AddedKeyCase{"title", kTitleMenu, {-1, -1, 0, 0, 0}},
        // Pause and erase: the counter stays at -1, so the cursor moves in every pass.
        AddedKeyCase{"pause", kPauseMenu, {-1, -1, -1, -1, -1}},
        AddedKeyCase{"erase", kEraseMenu, {-1, -1, -1, -1, -1}},
        // Stage select: the both-keys test replaces the move.
        AddedKeyCase{"stage_select", kStageMenu, {-1, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<AddedKeyCase>& info) { return info.param.name; });

TEST_F(InputRules, UpKeyWithPadDownHoldsTheCounter) {
    counter = 3;
    cursor = 2;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pass(kTitleMenu, {{Key::Up}, PadBit::Down}), 0);
    }
    EXPECT_EQ(counter, 3) << "the counts cancel and no both-keys test applies";
    EXPECT_EQ(cursor, 2);
}

TEST_F(InputRules, PadDirectionsMoveTheCursor) {
    cursor = 1;
    EXPECT_EQ(pass(kStageMenu, {{}, PadBit::Right}), 1);
    EXPECT_EQ(pass(kStageMenu, {{}, PadBit::Right}), 0);
    EXPECT_EQ(pass(kStageMenu, {}), 0);
    EXPECT_EQ(pass(kStageMenu, {{}, PadBit::Left}), -1);
    EXPECT_EQ(cursor, 1);
}

}  // namespace
