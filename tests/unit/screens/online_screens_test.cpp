// The board in the game's scenes, through a link the test answers by hand: what the stage
// select asks for and when, the board line it draws from the answers, the ghost key's round
// online, and the rank on the stage clear. Offline (no link) every scene is as before; the
// runner's byte-for-byte comparison checks that in whole.
#include "screens/online_screens.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/scene.h"
#include "online/online_messages.h"
#include "screen_fixture.h"

namespace {

using screens_test::ScreenTest;
using screens_test::Text;

class HandLink : public OnlineLink {
  public:
    bool send(const OnlineRequest& request) override {
        sent.push_back(request);
        return true;
    }
    bool receive(OnlineAnswer& answer) override {
        if (waiting.empty()) {
            return false;
        }
        answer = waiting.front();
        waiting.pop_front();
        return true;
    }
    std::vector<OnlineRequest> sent;
    std::deque<OnlineAnswer> waiting;
};

OnlineAnswer board_answer(int stage, int tenths, const char* name, int rank, bool ok = true) {
    OnlineAnswer answer;
    answer.kind = OnlineAnswer::Kind::Board;
    answer.stage = stage;
    answer.ok = ok;
    answer.board.world_tenths = tenths;
    std::snprintf(answer.board.world_name, sizeof answer.board.world_name, "%s", name);
    answer.board.world_run = 40 + stage;
    answer.board.own_rank = rank;
    answer.board.above_run = rank > 1 ? 50 + stage : 0;
    return answer;
}

std::vector<std::string> texts_below_best_time(const std::vector<Text>& texts) {
    std::vector<std::string> lines;
    for (const Text& text : texts) {
        if (text.x == 230 && text.y > 80 && text.y < 150) {
            lines.push_back(text.text);
        }
    }
    return lines;
}

std::string file_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class OnlineScreens : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        game.online.link = &link;
        game.online.player = 3;
        game.scene = Scene::StageSelect;
    }
    std::vector<int> boards_asked() const {
        std::vector<int> stages;
        for (const OnlineRequest& request : link.sent) {
            if (request.kind == OnlineRequest::Kind::Board) {
                stages.push_back(request.stage);
            }
        }
        return stages;
    }
    HandLink link;
};

TEST_F(OnlineScreens, TheSelectAsksOnEntryAndOnEveryMoveOfThePointerOnly) {
    pass();
    EXPECT_EQ(boards_asked(), std::vector<int>{1});
    passes(10);
    EXPECT_EQ(boards_asked(), std::vector<int>{1});
    pass({{Key::Right}});
    passes(3);
    pass({{Key::Left}});
    EXPECT_EQ(boards_asked(), (std::vector<int>{1, 2, 1}));

    // Away (the title) and back: asked again, the answer may be old by now.
    pass({{Key::X}});
    ASSERT_EQ(game.scene, Scene::Title);
    pass();
    game.scene = Scene::StageSelect;
    pass();
    EXPECT_EQ(boards_asked(), (std::vector<int>{1, 2, 1, 1}));
}

TEST_F(OnlineScreens, TheBoardLineShowsWhatIsKnownAndKeepsItThroughAFailedFetch) {
    pass();
    EXPECT_TRUE(texts_below_best_time(plain_texts()).empty()) << "nothing while unknown";

    link.waiting.push_back(board_answer(1, 139, "ボブ", 2));
    pass();
    EXPECT_EQ(texts_below_best_time(plain_texts()),
              (std::vector<std::string>{"せかい 0:13.9 ボブ", "あなたは 2い"}));

    // A later fetch that failed (a slow or absent server) leaves the line as it was.
    link.waiting.push_back(board_answer(1, 0, "", 0, false));
    pass();
    EXPECT_EQ(texts_below_best_time(plain_texts()),
              (std::vector<std::string>{"せかい 0:13.9 ボブ", "あなたは 2い"}));

    // Another stage's line is its own; an empty board and no run of one's own show nothing.
    link.waiting.push_back(board_answer(2, -1, "", 0));
    pass({{Key::Right}});
    EXPECT_TRUE(texts_below_best_time(plain_texts()).empty());

    // A time of minutes, in English.
    game.language = Language::English;
    link.waiting.push_back(board_answer(2, 6543, "Ann", 12));
    pass();
    EXPECT_EQ(texts_below_best_time(plain_texts()),
              (std::vector<std::string>{"World 10:54.3 Ann", "Your rank: 12"}));
}

TEST_F(OnlineScreens, GGoesRoundTheFourGhostsAndKeepsOnlyOnAndOff) {
    struct Step {
        bool ghost;
        GhostSource source;
        const char* line;  // the ghost line, null for none
    };
    const std::vector<Step> steps = {
        {true, GhostSource::Own, "ゴースト ON"},
        {true, GhostSource::World, "ゴースト せかい1い"},
        {true, GhostSource::AboveMe, "ゴースト ひとつうえ"},
        {false, GhostSource::Own, nullptr},
        {true, GhostSource::Own, "ゴースト ON"},
    };
    pass();
    for (const Step& step : steps) {
        pass({{Key::G}});
        EXPECT_EQ(sounds(), std::vector<std::string>{"start sound/move.wav once"});
        EXPECT_EQ(game.settings.ghost, step.ghost);
        EXPECT_EQ(game.online.ghost_source, step.source);
        std::vector<std::string> ghost_lines;
        for (const Text& text : plain_texts()) {
            if (text.text.rfind("ゴースト", 0) == 0) {
                ghost_lines.push_back(text.text);
            }
        }
        EXPECT_EQ(ghost_lines, step.line == nullptr ? std::vector<std::string>{}
                                                    : std::vector<std::string>{step.line});
        EXPECT_EQ(file_text("ghost.cfg"), step.ghost ? "ghost on\n" : "ghost off\n");
        pass();
    }
}

TEST_F(OnlineScreens, TheChosenGhostsRunIsFetchedOnceTheBoardNamesIt) {
    pass();
    pass({{Key::G}});
    pass();
    pass({{Key::G}});  // the world's best
    auto ghosts_asked = [&] {
        std::vector<long long> runs;
        for (const OnlineRequest& request : link.sent) {
            if (request.kind == OnlineRequest::Kind::Ghost) {
                runs.push_back(request.run);
            }
        }
        return runs;
    };
    EXPECT_TRUE(ghosts_asked().empty()) << "no run is known yet";
    link.waiting.push_back(board_answer(1, 139, "Bob", 2));
    passes(5);
    EXPECT_EQ(ghosts_asked(), std::vector<long long>{41});
    pass();
    pass({{Key::G}});  // the run above one's own
    passes(3);
    EXPECT_EQ(ghosts_asked(), (std::vector<long long>{41, 51}));

    // A fetch that failed is not asked again and again while the select shows; entering
    // it again asks once more.
    OnlineAnswer failed;
    failed.kind = OnlineAnswer::Kind::Ghost;
    failed.stage = 1;
    failed.run = 51;
    link.waiting.push_back(failed);
    passes(5);
    EXPECT_EQ(ghosts_asked(), (std::vector<long long>{41, 51}));
    game.scene = Scene::Title;
    pass();
    game.scene = Scene::StageSelect;
    pass();
    EXPECT_EQ(ghosts_asked(), (std::vector<long long>{41, 51, 51}));

    // Arrived: the countdown races it; the file is checked as one's own replay would be, so
    // a file that is no replay gives no ghost rather than a wrong one.
    OnlineAnswer arrived;
    arrived.kind = OnlineAnswer::Kind::Ghost;
    arrived.stage = 1;
    arrived.run = 51;
    arrived.ok = true;
    link.waiting.push_back(arrived);
    std::filesystem::create_directory("ghosts");
    std::ofstream("ghosts/run51.replay") << "not a replay";
    pass();
    EXPECT_EQ(game.online.ghost_ready_run[0], 51);
    pass({{Key::Z}});
    ASSERT_EQ(game.scene, Scene::Countdown);
    EXPECT_FALSE(game.ghost.shown);
}

TEST_F(OnlineScreens, TheStageClearShowsTheRankOnceTheBoardAnswersForThatStage) {
    game.scene = Scene::StageClear;
    game.menu.selected_stage = 2;
    game.online.posted_stage = 2;
    auto rank_lines = [&] {
        std::vector<std::string> lines;
        for (const Text& text : texts_with_font()) {
            if (text.text.rfind("せかい", 0) == 0) {
                lines.push_back(text.text);
            }
        }
        return lines;
    };
    pass();
    EXPECT_TRUE(rank_lines().empty());

    OnlineAnswer other;
    other.kind = OnlineAnswer::Kind::Posted;
    other.stage = 1;  // an older run of another stage, posted from the outbox just now
    other.rank = 9;
    link.waiting.push_back(other);
    pass();
    EXPECT_TRUE(rank_lines().empty());

    OnlineAnswer posted = other;
    posted.stage = 2;
    posted.rank = 4;
    link.waiting.push_back(posted);
    pass();
    EXPECT_EQ(rank_lines(), std::vector<std::string>{"せかい 4い"});
}

TEST_F(OnlineScreens, ANameIsRegisteredInTheBackgroundAndARefusalIsWorded) {
    game.online.player = 0;
    pass();
    ASSERT_TRUE(ask_registration(game, "ノルポ"));
    ASSERT_EQ(link.sent.back().kind, OnlineRequest::Kind::Register);
    EXPECT_STREQ(link.sent.back().name, "ノルポ");
    EXPECT_FALSE(ask_registration(game, "again")) << "one registration at a time";

    struct Case {
        NameRefusal refusal;
        const char* japanese;
        const char* english;
    };
    const std::vector<Case> cases = {
        {NameRefusal::Taken, "その なまえは もう つかわれています", "That name is taken"},
        {NameRefusal::NotValid, "なまえは 1から16もじ です", "Names are 1 to 16 characters"},
        {NameRefusal::Unreachable, "サーバーに つながりません", "Can't reach the server"},
        {NameRefusal::Other, "サーバーに つながりません", "Can't reach the server"},
    };
    for (const Case& c : cases) {
        OnlineAnswer refused;
        refused.kind = OnlineAnswer::Kind::Registered;
        refused.refusal = c.refusal;
        link.waiting.push_back(refused);
        pass();
        EXPECT_FALSE(game.online.registering);
        EXPECT_EQ(game.online.player, 0);
        game.language = Language::Japanese;
        EXPECT_STREQ(name_refusal_text(game), c.japanese);
        game.language = Language::English;
        EXPECT_STREQ(name_refusal_text(game), c.english);
        ASSERT_TRUE(ask_registration(game, "Ann"));
        EXPECT_EQ(name_refusal_text(game), nullptr) << "the old refusal goes with a new try";
    }

    // Taken: the player is set, and the board is asked again for the player's rank.
    const std::size_t boards_before = boards_asked().size();
    OnlineAnswer made;
    made.kind = OnlineAnswer::Kind::Registered;
    made.refusal = NameRefusal::None;
    made.player = 12;
    link.waiting.push_back(made);
    pass();
    EXPECT_EQ(game.online.player, 12);
    EXPECT_EQ(name_refusal_text(game), nullptr);
    EXPECT_EQ(boards_asked().size(), boards_before + 1);

    // Longer than any name could be: refused here, never cut short and sent.
    const std::size_t sent_before = link.sent.size();
    ASSERT_TRUE(ask_registration(game, std::string(80, 'a').c_str()));
    EXPECT_EQ(link.sent.size(), sent_before);
    EXPECT_EQ(game.online.name_refusal, NameRefusal::NotValid);
}

}  // namespace

namespace {

// The stage select reached with a board and no player: the name screen once a session, its
// name registered through the link, a refusal shown on it, and back to the select when the
// board takes the name; or left unnamed with delete on an empty name.
class NameScreenOnline : public OnlineScreens {
  protected:
    void SetUp() override {
        OnlineScreens::SetUp();
        game.online.player = 0;
    }
    std::vector<std::string> names_registered() const {
        std::vector<std::string> names;
        for (const OnlineRequest& request : link.sent) {
            if (request.kind == OnlineRequest::Kind::Register) {
                names.push_back(request.name);
            }
        }
        return names;
    }
    void type_and_confirm(const char* name) {
        fake_platform::type_text(name);
        pass();
        pass({{28}});  // Enter
        pass();
    }
    static OnlineAnswer registered(NameRefusal refusal, long long player) {
        OnlineAnswer answer;
        answer.kind = OnlineAnswer::Kind::Registered;
        answer.refusal = refusal;
        answer.player = player;
        return answer;
    }
};

TEST_F(NameScreenOnline, TheNameGoesToTheBoardAndATakenNameIsSaidOnTheScreen) {
    pass();
    ASSERT_EQ(game.scene, Scene::NameEntry) << "no player yet: the name is asked first";
    type_and_confirm("Ann");
    EXPECT_EQ(names_registered(), std::vector<std::string>{"Ann"});
    EXPECT_TRUE(game.name_entry.sending);
    passes(5);
    EXPECT_EQ(names_registered().size(), 1u) << "sent once while the answer is awaited";

    link.waiting.push_back(registered(NameRefusal::Taken, 0));
    pass();
    EXPECT_EQ(game.scene, Scene::NameEntry);
    EXPECT_FALSE(game.name_entry.sending);
    EXPECT_EQ(game.name_entry.refusal, NameRefusal::Taken);

    fake_platform::type_text("2");
    pass();
    EXPECT_EQ(game.name_entry.refusal, NameRefusal::None) << "the line goes with a new name";
    pass({{28}});
    pass();
    EXPECT_EQ(names_registered(), (std::vector<std::string>{"Ann", "Ann2"}));
    link.waiting.push_back(registered(NameRefusal::None, 9));
    pass();
    EXPECT_EQ(game.online.player, 9);
    EXPECT_EQ(game.scene, Scene::StageSelect);
    passes(3);
    EXPECT_EQ(game.scene, Scene::StageSelect);
    EXPECT_FALSE(boards_asked().empty()) << "the select asks for its board once back";
}

TEST_F(NameScreenOnline, DeleteOnAnEmptyNameGoesOnUnnamedAndTheScreenIsNotAskedAgain) {
    pass();
    ASSERT_EQ(game.scene, Scene::NameEntry);
    pass();
    pass({{14}});  // Backspace, with nothing to delete
    pass();
    EXPECT_EQ(game.scene, Scene::StageSelect);
    EXPECT_TRUE(names_registered().empty());
    EXPECT_EQ(game.online.player, 0);
    // Away to the title and back: the name is not asked again this session.
    passes(2);
    pass({{Key::X}});
    ASSERT_EQ(game.scene, Scene::Title);
    pass();
    game.scene = Scene::StageSelect;
    passes(3);
    EXPECT_EQ(game.scene, Scene::StageSelect);
}

}  // namespace
