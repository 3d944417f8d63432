// The ghost switch: G on the stage-select screen turns it on and off once per press with
// the move sound, keeps the choice in ghost.cfg, and the screen says when it is on.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "game/scene.h"
#include "records/settings.h"
#include "screen_fixture.h"

namespace {

using test_support::HeldInput;
using screens_test::ScreenTest;
using screens_test::Text;

// Binary mode keeps line ends as they are on disk, so the comparisons below are byte for byte. A
// file that can't be opened reads as "".
std::string file_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Matches a whole drawn text, not a part of one.
bool shows_ghost_line(const std::vector<Text>& texts) {
    for (const Text& text : texts) {
        if (text.text == "ゴースト ON") {
            return true;
        }
    }
    return false;
}

class GhostSwitch : public ScreenTest {};

TEST_F(GhostSwitch, GTogglesOncePerPressWithTheMoveSoundAndKeepsTheChoice) {
    game.scene = Scene::StageSelect;
    pass();
    EXPECT_FALSE(shows_ghost_line(plain_texts()));

    pass({{Key::G}});
    EXPECT_TRUE(game.settings.ghost);
    EXPECT_EQ(sounds(), std::vector<std::string>{"start sound/move.wav once"});
    EXPECT_TRUE(shows_ghost_line(plain_texts()));
    EXPECT_EQ(file_text("ghost.cfg"), "ghost on\n");

    // Held: nothing more.
    EXPECT_TRUE(passes(5, {{Key::G}}).empty());
    EXPECT_TRUE(game.settings.ghost);

    // One pass without G ends the press; without it the next G would still count as held and
    // toggle nothing.
    pass();
    pass({{Key::G}});
    EXPECT_FALSE(game.settings.ghost);
    EXPECT_EQ(sounds(), std::vector<std::string>{"start sound/move.wav once"});
    EXPECT_FALSE(shows_ghost_line(plain_texts()));
    EXPECT_EQ(file_text("ghost.cfg"), "ghost off\n");
    EXPECT_EQ(game.scene, Scene::StageSelect);
    // G leaves the stage cursor where it was.
    EXPECT_EQ(game.menu.selected_stage, 1);
}

// The setting is put in directly, with no key press, and one pass is still inside the twenty-frame
// fade.
TEST_F(GhostSwitch, TheFadeBackToStageSelectShowsTheLineToo) {
    game.settings.ghost = true;
    game.scene = Scene::ReturnToSelect;
    pass();
    EXPECT_TRUE(shows_ghost_line(plain_texts()));
}

// The whole file has to match: a missing newline, an extra one, a carriage return or capitals all
// read as off.
TEST_F(GhostSwitch, OnlyASettingsFileSayingGhostOnTurnsItOn) {
    struct Case {
        const char* text;  // null: no file
        bool ghost;
    } cases[] = {
        {nullptr, false},    {"ghost on\n", true},    {"ghost off\n", false},
        {"ghost on", false}, {"ghost on\n\n", false}, {"GHOST ON\n", false},
        {"", false},         {"ghost on\r\n", false}, {"\x01\x02\x03", false},
    };
    for (const Case& c : cases) {
        std::remove("ghost.cfg");
        if (c.text != nullptr) {
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before the load.
            std::ofstream("ghost.cfg", std::ios::binary) << c.text;
        }
        Settings settings;
        // Starts at the opposite of what is expected, so a load that leaves the field alone fails.
        // With no file it starts true and has to come back false.
        settings.ghost = !c.ghost;
        load_settings(settings);
        EXPECT_EQ(settings.ghost, c.ghost) << (c.text != nullptr ? c.text : "no file");
    }
    std::remove("ghost.cfg");
}

TEST_F(GhostSwitch, TheSavedSettingLoadsBack) {
    for (bool ghost : {true, false}) {
        Settings saved;
        saved.ghost = ghost;
        ASSERT_TRUE(save_settings(saved));
        Settings loaded;
        // Opposite again, so only the load can make the two equal.
        loaded.ghost = !ghost;
        load_settings(loaded);
        EXPECT_EQ(loaded.ghost, ghost);
    }
    std::remove("ghost.cfg");
}

}  // namespace
