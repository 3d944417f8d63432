// The counted sequences: the fade back to stage select, the countdown and the stage clear,
// frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen_fixture.h"

namespace screens_test {
namespace {

using fake_platform::calls;
using fake_platform::calls_named;

class FrameTiming : public ScreenTest {
  protected:
    // Index in this pass's log of the first call with this name, or -1.
    static int first_index_of(const std::string& name) {
        const auto& log = calls();
        for (size_t i = 0; i < log.size(); ++i) {
            if (log[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

// Each pass draws first and sets its brightness afterwards, so every frame shows the value
// chosen in the frame before; the last pass puts the tint back to plain.
TEST_F(FrameTiming, ReturnToSelectFadesInOverTwentyFrames) {
    game.scene = Scene::ReturnToSelect;
    game.play.hp = 0;
    const std::vector<int> levels = {12,  25,  38,  51,  63,  76,  89,  102, 114, 127,
                                     140, 153, 165, 178, 191, 204, 216, 229, 242, 255};
    for (int frame = 1; frame <= 20; ++frame) {
        SCOPED_TRACE(frame);
        pass();
        const auto tints = calls_named("SetTint");
        ASSERT_FALSE(tints.empty());
        EXPECT_EQ(tints[0].numbers[0], levels[frame - 1]);
        EXPECT_EQ(tints[0].numbers[1], levels[frame - 1]);
        EXPECT_EQ(tints[0].numbers[2], levels[frame - 1]);
        EXPECT_EQ(tints.size(), frame == 20 ? 2u : 1u);
        EXPECT_LT(first_index_of("DrawImageAt"), first_index_of("SetTint"))
            << "the picture is drawn before the tint changes";
        if (frame == 1) {
            EXPECT_EQ(sounds(), std::vector<std::string>{"start sound/title.wav loop"});
            EXPECT_EQ(game.play.hp, 3) << "reset in the first frame";
        } else {
            EXPECT_TRUE(sounds().empty());
        }
        EXPECT_EQ(game.scene, frame == 20 ? Scene::StageSelect : Scene::ReturnToSelect);
    }
    EXPECT_EQ(fake_platform::draw_state().tint[0], 255);
}

// What the countdown shows and plays in each of its 181 frames.
TEST_F(FrameTiming, CountdownNumbersAndSounds) {
    game.scene = Scene::Countdown;
    const Color red = MakeColor(255, 10, 0);
    const Color yellow = MakeColor(200, 200, 0);
    const Color cyan = MakeColor(100, 200, 200);
    for (int t = 1; t <= 181; ++t) {
        SCOPED_TRACE(t);
        pass();
        std::vector<std::string> numbers;
        for (const auto& call : calls_named("PrintTextWithFont")) {
            if (call.numbers[0] == 270 && call.numbers[1] == 140) {
                ASSERT_EQ(call.numbers[3], game.assets.font_count);
                numbers.push_back(call.text);
                const Color expected = t < 60 ? red : t < 120 ? yellow : cyan;
                EXPECT_EQ(call.numbers[2], expected);
            }
        }
        const std::string expected_number = t < 60 ? "3" : t < 120 ? "2" : t < 181 ? "1" : "";
        EXPECT_EQ(numbers, expected_number.empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{expected_number});

        std::vector<std::string> expected_sounds;
        if (t == 1 || t == 60 || t == 120) {
            expected_sounds.push_back("start sound/321.wav once");
        }
        if (t == 181) {
            expected_sounds.push_back("start sound/go.wav once");
        }
        EXPECT_EQ(sounds(), expected_sounds);
        EXPECT_EQ(game.play.time_frames, t == 181 ? 0 : t);
        EXPECT_EQ(texts_with_font()[0], (Text{480, 50, "0km/h"}));
    }
    EXPECT_EQ(game.scene, Scene::Run);
}

// Where the guides stand and how opaque they are: sliding in until frame 29, jumping to
// their resting places in frame 30, fading from frame 121 and gone from frame 146.
TEST_F(FrameTiming, CountdownGuides) {
    struct Frame {
        int t;
        int left_line, left_text, right_line, right_text;
        int opacity;  // -1: drawn without touching the blend
    };
    const Frame frames[] = {
        {1, 24, 4, 630, 630, -1},       {29, 136, 116, 350, 350, -1},
        {30, 150, 130, 320, 322, 255},  {120, 150, 130, 320, 322, 255},
        {121, 150, 130, 320, 322, 245}, {145, 150, 130, 320, 322, 5},
        {146, 150, 130, 320, 322, 0},   {181, 150, 130, 320, 322, 0},
    };
    game.scene = Scene::Countdown;
    int t = 0;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.t);
        while (t < frame.t) {
            pass();
            ++t;
        }
        const auto lines = calls_named("DrawSegment");
        ASSERT_EQ(lines.size(), 2u);
        const Color blue = MakeColor(0, 0, 255);
        EXPECT_EQ(lines[0].numbers,
                  (std::vector<double>{double(frame.left_line), 0, double(frame.left_line), 480,
                                       double(blue)}));
        EXPECT_EQ(lines[1].numbers[0], frame.right_line);
        EXPECT_EQ(lines[1].numbers[2], frame.right_line);

        std::vector<Text> expected;
        int y = 200;
        for (const char* character : {"速", "度", "Ｄ", "Ｏ", "Ｗ", "Ｎ"}) {
            expected.push_back({frame.left_text, y, character});
            y += 20;
        }
        y = 200;
        for (const char* character : {"速", "度", "Ｕ", "Ｐ"}) {
            expected.push_back({frame.right_text, y, character});
            y += 20;
        }
        EXPECT_EQ(plain_texts(), expected);

        const auto blends = calls_named("SetBlend");
        if (frame.opacity < 0) {
            EXPECT_TRUE(blends.empty());
        } else {
            ASSERT_EQ(blends.size(), 2u);
            EXPECT_EQ(blends[0].numbers[0], 1);
            EXPECT_EQ(std::clamp(int(blends[0].numbers[1]), 0, 255), frame.opacity);
            EXPECT_EQ(blends[1].numbers[0], 0) << "plain again after the guides";
        }
    }
}

// The view drifts by the run's last speed once, then by 2 until it rests exactly at 12160.
TEST_F(FrameTiming, StageClearDriftStopsAtTheStageEnd) {
    struct Case {
        double scroll_x;
        double scroll_speed;
        std::vector<double> positions;  // after each of the first passes
    };
    const Case cases[] = {
        {12150.5, 5.5, {12156.0, 12158.0, 12160.0, 12160.0}},
        {12157.0, 4.0, {12160.0, 12160.0, 12160.0}},
        {12160.0, 0.0, {12160.0, 12160.0}},
        {100.0, 0.25, {100.25, 102.25, 104.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll_x);
        start_over();
        game.scene = Scene::StageClear;
        game.play.scroll_x = c.scroll_x;
        game.play.scroll_speed = c.scroll_speed;
        std::vector<double> seen;
        for (size_t i = 0; i < c.positions.size(); ++i) {
            pass();
            seen.push_back(game.play.scroll_x);
        }
        EXPECT_EQ(seen, c.positions);
    }
    pass();
    const double hero_screen = game.play.hero_x - game.play.scroll_x;
    EXPECT_EQ(draws_of(game.assets.img_hero).at(0).numbers[0], int(hero_screen))
        << "the hero stands still and slides left on the screen";
}

// The time under "TIME", then the fade: each frame from 281 darkens what the next frame
// draws, black from 290 on; the hand-over in 301 leaves it black.
TEST_F(FrameTiming, StageClearTimeAndFade) {
    game.scene = Scene::StageClear;
    game.play.time_minutes = 1;
    game.play.time_seconds = 5;
    game.play.time_tenths = 3;
    const std::vector<int> fade = {230, 204, 179, 153, 128, 102, 77, 51, 26, 0};
    for (int c = 1; c <= 301; ++c) {
        SCOPED_TRACE(c);
        pass();
        const auto tints = calls_named("SetTint");
        if (c <= 280) {
            ASSERT_TRUE(tints.empty());
        } else {
            ASSERT_EQ(tints.size(), 1u);
            EXPECT_EQ(fake_platform::draw_state().tint[1], c <= 290 ? fade[c - 281] : 0);
        }
        EXPECT_EQ(game.scene, c == 301 ? Scene::ReturnToSelect : Scene::StageClear);
    }
    EXPECT_EQ(texts_with_font(), (std::vector<Text>{{260, 50, "TIME"}, {240, 100, "1:5.3"}}));
}

}  // namespace
}  // namespace screens_test

namespace screens_test {
namespace {

// The countdown shows the stage as it stands, the hero in its plain look whatever its state,
// and changes nothing but its own counter.
TEST_F(FrameTiming, CountdownFreezesTheStage) {
    game.scene = Scene::Countdown;
    game.play.scroll_x = 0.5;
    game.play.hero_x = 300.9;
    game.play.hp = 2;
    game.play.hurt = true;
    game.play.hurt_timer = 1;  // the run would skip the hero in this frame
    game.penguins.alive[0] = 1;
    game.penguins.x[0] = 400.0;
    game.penguins.y[0] = 368.0;
    const PlayState before = game.play;
    for (int t = 1; t <= 100; ++t) {
        pass({{Key::Right, Key::Z, Key::Space}, PadBit::Button2});
    }
    const auto hero = draws_of(game.assets.img_hero);
    ASSERT_EQ(hero.size(), 1u);
    EXPECT_EQ(hero[0].numbers[0], 300);
    EXPECT_EQ(hero[0].numbers[1], 368);
    EXPECT_EQ(draws_of(game.assets.img_hp).size(), 2u);
    EXPECT_TRUE(draws_of(game.assets.img_penguin).empty());
    EXPECT_TRUE(draws_of(game.assets.img_goal).empty());
    EXPECT_TRUE(calls_named("SetTint").empty());
    const auto texts = texts_with_font();
    EXPECT_NE(std::find(texts.begin(), texts.end(), Text{480, 20, "0:0.0"}), texts.end());

    EXPECT_EQ(game.scene, Scene::Countdown);
    EXPECT_EQ(game.play.time_frames, 100);
    EXPECT_EQ(game.play.hero_x, before.hero_x);
    EXPECT_EQ(game.play.scroll_x, before.scroll_x);
    EXPECT_EQ(game.play.jump_latch, before.jump_latch);
    EXPECT_EQ(game.play.attack_latch, before.attack_latch);
    EXPECT_EQ(game.penguins.x[0], 400.0);
}

}  // namespace
}  // namespace screens_test
