// Start-up order, the pass, and the ways the program ends.
#include "frame/frame_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/game_state.h"
#include "game/input.h"
#include "fake_platform.h"

namespace {

using fake_platform::calls_named;

// Gives each test a cleared fake platform and a new GameState. The reset matters because the
// fake's log, keys and scripted failures outlive a single test.
class FrameLoop : public ::testing::Test {
  protected:
    void SetUp() override {
        fake_platform::reset();
        game = std::make_unique<GameState>();
    }

    // Names of the recorded calls, without the ones a scene step makes.
    std::vector<std::string> loop_call_names() {
        std::vector<std::string> names;
        for (const auto& call : fake_platform::calls()) {
            // This is a list of names to keep, so a further platform call made by the loop stays
            // invisible to the tests that compare these sequences until it is added here.
            if (call.name == "ClearTarget" || call.name == "PresentFrame" ||
                call.name == "PumpMessages" || call.name == "PlatformStop" ||
                call.name == "SaveScreenPng") {
                names.push_back(call.name);
            }
        }
        return names;
    }

    std::unique_ptr<GameState> game;
};

TEST_F(FrameLoop, StartUpOpensTheWindowThenLoadsEverythingThenStartsTheTitleMusic) {
    ASSERT_EQ(start_up(*game), 0);
    const auto& log = fake_platform::calls();
    // An assertion that stops the test, because the lines below index the log directly.
    ASSERT_GE(log.size(), 10u);
    EXPECT_EQ(log[4].name, "SetWindowCaption");
    EXPECT_EQ(log[4].text, "ノルポラン！");
    EXPECT_EQ(log[5].name, "PlatformStart");

    // Sounds, then fonts, then pictures; the title music is the very last call.
    const auto sounds = calls_named("LoadSoundFile");
    const auto images = calls_named("LoadImageFile");
    ASSERT_EQ(sounds.size(), 11u);
    // The game's own eighteen first, so their handles are as they always were; the four
    // English pictures after them.
    ASSERT_EQ(images.size(), 22u);
    EXPECT_EQ(sounds.front().text, "sound/title.wav");
    EXPECT_EQ(images[17].text, "picture/howtoplay2.png");
    EXPECT_EQ(images.back().text, "picture/title_en.png");
    // Sounds and pictures take their handles from one counter, so the last sound having a lower
    // handle than the first picture shows that the sounds were loaded before the pictures.
    EXPECT_LT(sounds.back().numbers[0], images.front().numbers[0]);
    EXPECT_EQ(log.back().name, "StartSound");
    EXPECT_EQ(log.back().text, "sound/title.wav");
    // StartSound logs the handle as number 0 and the mode as number 1.
    EXPECT_EQ(log.back().numbers[1], kSoundLoop);
    EXPECT_EQ(game->scene, Scene::Title);
}

TEST_F(FrameLoop, FailedPlatformStartLoadsNothing) {
    // This has to follow the reset in SetUp, which clears the flag.
    fake_platform::set_start_fails(true);
    EXPECT_EQ(start_up(*game), -1);
    EXPECT_TRUE(calls_named("LoadSoundFile").empty());
    EXPECT_TRUE(calls_named("StartSound").empty());
}

TEST_F(FrameLoop, EscapeEndsWithMinusOneBeforeThePresent) {
    game->scene = static_cast<Scene>(0);  // a value that runs no step
    fake_platform::set_key(Key::Escape, true);
    EXPECT_EQ(main_loop(*game), -1);
    // The filter also keeps PlatformStop, so this list shows that leaving by Escape neither
    // presents the frame nor stops the platform.
    EXPECT_EQ(loop_call_names(), (std::vector<std::string>{"PumpMessages", "ClearTarget"}));
}

TEST_F(FrameLoop, ClosingTheWindowEndsWithZeroAfterThePresentAndStops) {
    game->scene = static_cast<Scene>(0);
    // The first two pumps report the window open and each is followed by a whole pass. The third
    // reports it closed, so no ClearTarget follows it, only PlatformStop.
    fake_platform::close_window_at_pump(3);
    EXPECT_EQ(main_loop(*game), 0);
    EXPECT_EQ(
        loop_call_names(),
        (std::vector<std::string>{"PumpMessages", "ClearTarget", "PresentFrame", "PumpMessages",
                                  "ClearTarget", "PresentFrame", "PumpMessages", "PlatformStop"}));
}

TEST_F(FrameLoop, WindowClosedBeforeTheFirstPassRunsNoPass) {
    fake_platform::close_window_at_pump(1);
    EXPECT_EQ(main_loop(*game), 0);
    // The pump comes ahead of the pass, so a window closed at the first one means nothing is
    // cleared or presented.
    EXPECT_EQ(loop_call_names(), (std::vector<std::string>{"PumpMessages", "PlatformStop"}));
}

TEST_F(FrameLoop, ScreenshotKeyWritesEveryPassItIsHeld) {
    game->scene = static_cast<Scene>(0);
    fake_platform::set_key(Key::One, true);
    fake_platform::close_window_at_pump(3);
    EXPECT_EQ(main_loop(*game), 0);
    const auto shots = calls_named("SaveScreenPng");
    // Closing at the third pump leaves two passes, and the key is held in both, hence two shots.
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].text, "screenshot.png");
    EXPECT_EQ(shots[0].numbers, (std::vector<double>{0, 0, 640, 480}));
}

// Notes where in the platform's call log each hook ran, and what the pass reported.
class LoggingHooks : public PassHooks {
  public:
    void before_pass() override { mark("before_pass"); }
    void after_step(const GameState&) override { mark("after_step"); }
    void after_pass(const GameState&, const PassEnd& end) override {
        mark("after_pass");
        reported = end;
    }

    // The platform calls and the hooks of the pass in the order they happened.
    std::vector<std::string> order() const {
        // Merges the hooks into the call log. A mark holds the log's size when its hook ran, which
        // is the index of the next call to come: after_step, running after ClearTarget alone, is
        // marked 1 and lands between entries 0 and 1. The log must not be cleared between the pass
        // and this call, or the marks no longer fit it.
        std::vector<std::string> names;
        std::size_t hook = 0;
        const auto& log = fake_platform::calls();
        // Runs one step past the last call, so that a hook that ran after it, as after_pass does,
        // is still listed.
        for (std::size_t call = 0; call <= log.size(); ++call) {
            while (hook < marks.size() && marks[hook].second == call) {
                names.push_back(marks[hook++].first);
            }
            if (call < log.size()) {
                names.push_back(log[call].name);
            }
        }
        return names;
    }

    // Starts at a status that no test here expects, so a matching 0 or -1 can only come from
    // after_pass.
    PassEnd reported{false, 99};

  private:
    void mark(const char* name) { marks.emplace_back(name, fake_platform::calls().size()); }
    std::vector<std::pair<std::string, std::size_t>> marks;
};

TEST_F(FrameLoop, PassCallsEachHookAtItsPointAndPresentsOnlyWhenShown) {
    struct Case {
        Presenting presenting;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {Presenting::Show,
         {"before_pass", "ClearTarget", "after_step", "SaveScreenPng", "PresentFrame",
          "after_pass"}},
        {Presenting::Skip,
         {"before_pass", "ClearTarget", "after_step", "SaveScreenPng", "after_pass"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.presenting == Presenting::Show ? "shown" : "skipped");
        // Both cases share one fixture, so the first one's calls would otherwise stay in the log.
        // The reset also releases the keys, so the key is set again after it.
        fake_platform::reset();
        game->scene = static_cast<Scene>(0);  // a value that runs no step
        // Holding the screenshot key puts SaveScreenPng into the log, which shows that it comes
        // before the present and happens in a skipped pass too.
        fake_platform::set_key(Key::One, true);
        LoggingHooks hooks;
        const PassEnd end = run_pass(*game, hooks, test.presenting);
        EXPECT_FALSE(end.ended);
        EXPECT_FALSE(hooks.reported.ended);
        EXPECT_EQ(hooks.reported.exit_status, 0);
        EXPECT_EQ(hooks.order(), test.order);
    }
}

TEST_F(FrameLoop, PassEndedByEscapeIsNotPresentedButStillReported) {
    game->scene = static_cast<Scene>(0);
    fake_platform::set_key(Key::Escape, true);
    LoggingHooks hooks;
    const PassEnd end = run_pass(*game, hooks, Presenting::Show);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exit_status, -1);
    EXPECT_TRUE(hooks.reported.ended);
    EXPECT_EQ(hooks.reported.exit_status, -1);
    // The step hook still runs in the pass that Escape ends; only the present is left out.
    EXPECT_EQ(hooks.order(),
              (std::vector<std::string>{"before_pass", "ClearTarget", "after_step", "after_pass"}));
}

TEST_F(FrameLoop, QuitRequestEndsRightAfterTheStepWithoutScreenshotOrStop) {
    // Set before the pass, since the scene value below runs no step that could request it.
    game->quit_requested = true;
    game->scene = static_cast<Scene>(0);
    // With the key held a normal pass would write a screenshot, so the empty list below shows that
    // the quit comes first.
    fake_platform::set_key(Key::One, true);
    PassHooks no_hooks;
    const PassEnd end = run_pass(*game, no_hooks, Presenting::Show);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exit_status, -1);
    EXPECT_TRUE(calls_named("SaveScreenPng").empty());
    EXPECT_TRUE(calls_named("PresentFrame").empty());
    EXPECT_TRUE(calls_named("PlatformStop").empty());
}

TEST_F(FrameLoop, PassSamplesThePadAfterClearing) {
    fake_platform::set_pad(PadBit::Button1 | PadBit::Left);
    PassHooks no_hooks;
    run_pass(*game, no_hooks, Presenting::Skip);
    EXPECT_EQ(game->pad, PadBit::Button1 | PadBit::Left);
    // ReadPadBits makes no log entry, so the first entry is the clearing.
    EXPECT_EQ(fake_platform::calls().front().name, "ClearTarget");
}

}  // namespace
