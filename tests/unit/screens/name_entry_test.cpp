// The name screen on the recording platform: a name made on the grid and by typing, the
// rules checked before anything is sent, and the caller's refusal shown.
#include "screens/name_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "game/scene.h"
#include "screen_fixture.h"
#include "screens/name_grid.h"

namespace {

using screens_test::ScreenTest;
using screens_test::Text;
using test_support::HeldInput;

constexpr int kBackspace = 14;
constexpr int kEnter = 28;
constexpr int kCommandRow = kGridRows;
constexpr int kLetterCommand = 2;
constexpr int kSpaceCommand = 3;
constexpr int kConfirmCommand = 5;

class NameScreen : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        game.scene = Scene::StageSelect;
        enter_name_entry(game, Scene::StageSelect);
        pass();
    }
    std::string name() const {
        return std::string(game.name_entry.name, static_cast<std::size_t>(game.name_entry.length));
    }
    // One press: held for two passes, then let go, as a player's press lasts.
    void press(const HeldInput& held) {
        pass(held);
        pass(held);
        pass();
    }
    void move_to(int row, int column) {
        for (int i = 0; i < 20 && game.name_entry.row != row; ++i) {
            press({{Key::Down}});
        }
        for (int i = 0; i < 20 && game.name_entry.column != column; ++i) {
            press({{Key::Right}});
        }
        ASSERT_EQ(game.name_entry.row, row);
        ASSERT_EQ(game.name_entry.column, column);
    }
    void type(const char* text) {
        fake_platform::type_text(text);
        pass();
    }
    // The line under the grid, in the 16-pixel font: every plain text but the two hints
    // and the character count.
    std::string message() const {
        const Texts& texts = texts_of(game.language);
        std::string found;
        for (const Text& text : plain_texts()) {
            if (text.text != texts.name_keys_hint && text.text != texts.name_keyboard_hint &&
                text.text.find('/') == std::string::npos) {
                found += text.text;
            }
        }
        return found;
    }
};

TEST_F(NameScreen, APadAloneMakesAndSendsAName) {
    EXPECT_TRUE(fake_platform::text_input_on());
    // The first kana row: あいうえお...; the pad's A picks, its B deletes.
    move_to(0, 2);
    press({{}, PadBit::Button1});
    move_to(0, 4);
    press({{}, PadBit::Button1});
    press({{}, PadBit::Button1});
    EXPECT_EQ(name(), "うおお");
    press({{}, PadBit::Button2});
    EXPECT_EQ(name(), "うお");
    // On the letter page, up from its command is the cell nearest above it.
    move_to(kCommandRow, kLetterCommand);
    press({{}, PadBit::Button1});
    for (int i = 0; i < 20 && game.name_entry.row != 0; ++i) {
        press({{Key::Up}});
    }
    press({{}, PadBit::Button1});
    EXPECT_EQ(name(), "うおD");
    EXPECT_FALSE(game.name_entry.submitted);
    move_to(kCommandRow, kConfirmCommand);
    press({{}, PadBit::Button1});
    EXPECT_TRUE(game.name_entry.submitted);
    EXPECT_EQ(game.scene, Scene::NameEntry);
    EXPECT_EQ(message(), texts_of(game.language).name_sending);

    // Nothing is taken while the caller has the name; then it leaves to where it was.
    press({{Key::X}});
    EXPECT_EQ(name(), "うおD");
    game.name_entry.submitted = false;
    leave_name_entry(game);
    EXPECT_EQ(game.scene, Scene::StageSelect);
    EXPECT_FALSE(fake_platform::text_input_on());
}

TEST_F(NameScreen, TypedTextIsTheNameAndItsKeysPickNothing) {
    // The Z that typed "z" is down in the same pass: it must not also pick "あ".
    fake_platform::type_text("Zoe");
    pass({{Key::Z}});
    pass({{Key::Z}});
    pass();
    EXPECT_EQ(name(), "Zoe");
    // Control characters are left out, the rest kept; Backspace deletes a whole character.
    type("\t\xe3\x81\xae\n");
    EXPECT_EQ(name(), "Zoeの");
    press({{kBackspace}});
    EXPECT_EQ(name(), "Zoe");
    // An input method at work keeps its keys: Enter commits its word, not the name.
    fake_platform::set_composing(true);
    press({{kEnter}});
    press({{kBackspace}});
    EXPECT_FALSE(game.name_entry.submitted);
    EXPECT_EQ(name(), "Zoe");
    fake_platform::set_composing(false);
    press({{kEnter}});
    EXPECT_TRUE(game.name_entry.submitted);
    EXPECT_EQ(name(), "Zoe");
}

TEST_F(NameScreen, AfterTheArrowsZAndXWorkTheGridThoughTheyTypeToo) {
    // A keyboard types "z" with every press of Z. Once the arrows were used, Z picks.
    press({{Key::Right}});
    fake_platform::type_text("z");
    press({{Key::Z}});
    EXPECT_EQ(name(), "い");
    fake_platform::type_text("x");
    press({{Key::X}});
    EXPECT_EQ(name(), "");
    // Typing something else is typing again: Z types.
    type("a");
    fake_platform::type_text("z");
    press({{Key::Z}});
    EXPECT_EQ(name(), "az");
    // The pad means the grid as well.
    press({{}, PadBit::Button1});
    fake_platform::type_text("z");
    press({{Key::Z}});
    EXPECT_EQ(name(), "azいい");
}

TEST_F(NameScreen, ANameThatBreaksTheRulesIsNotSentAndSaysWhy) {
    const Texts& texts = texts_of(game.language);
    // Too long is told as the seventeenth character is typed; the others when the name is
    // confirmed.
    const struct {
        const char* typed;
        bool with_space_after;
        NameProblem problem;
    } cases[] = {
        {"", false, NameProblem::Empty},
        {"Ann", true, NameProblem::SpaceAtEnd},
        {"ああああああああああああああああい", false, NameProblem::TooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        start_over();
        enter_name_entry(game, Scene::Title);
        type(c.typed);
        if (c.with_space_after) {
            move_to(kCommandRow, kSpaceCommand);
            press({{Key::Z}});
        }
        if (c.problem != NameProblem::TooLong) {
            press({{kEnter}});
        }
        EXPECT_FALSE(game.name_entry.submitted);
        EXPECT_EQ(game.name_entry.problem, c.problem);
        EXPECT_EQ(message(), texts.name_problems[static_cast<int>(c.problem)]);
    }
    // The name stops at sixteen characters, and is sent as it stands.
    EXPECT_EQ(name(), "ああああああああああああああああ");
    press({{kEnter}});
    EXPECT_TRUE(game.name_entry.submitted);
}

TEST_F(NameScreen, TheCallersRefusalIsShownUntilTheNameChanges) {
    game.language = Language::English;
    type("Ann");
    press({{kEnter}});
    ASSERT_TRUE(game.name_entry.submitted);
    game.name_entry.submitted = false;
    game.name_entry.refusal = NameRefusal::Taken;
    pass();
    EXPECT_EQ(message(), "That name is taken");
    // The same name sent again goes, and the line goes with it once the caller has it.
    press({{kEnter}});
    EXPECT_TRUE(game.name_entry.submitted);
    game.name_entry.submitted = false;
    game.name_entry.refusal = NameRefusal::Unreachable;
    pass();
    EXPECT_EQ(message(), "Can't reach the server");
    press({{kBackspace}});
    EXPECT_EQ(message(), "");
}

}  // namespace
