// Trace lines: every key in its place, every value read from its own field of the game
// state, doubles that read back exactly, and free effects written as zeros.
#include "trace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "game/game_state.h"
#include "json_reader.h"

namespace {

// Compared as a whole list with the keys read back, so a missing, additional or misplaced key
// fails alike.
const std::vector<std::string> kTopKeys = {"pass",     "scene",   "started", "halted",
                                           "tint",     "blend",   "menu",    "play",
                                           "penguins", "effects", "records"};

// The menu fields in trace order.
std::vector<std::string> menu_names() {
    std::vector<std::string> names;
    // The names come from the same visitor that walks the menu record, so a field added there is
    // expected in the trace without a change here.
    visit_menu_fields([&names](const char* name, auto) { names.push_back(name); });
    return names;
}

// The play fields the trace writes, in trace order: every field of the record but the
// charge trail.
std::vector<std::string> traced_play_names() {
    std::vector<std::string> names;
    visit_play_fields([&names](const char* name, auto member) {
        // The visitor hands over a pointer to member. Applying it to a temporary PlayState gives
        // the field's type, and decay strips the reference, so that the comparison with Effect is
        // made on the plain type.
        if constexpr (!std::is_same_v<std::decay_t<decltype(PlayState{}.*member)>, Effect>) {
            names.push_back(name);
        }
    });
    return names;
}

// White tint, plain drawing and full opacity: the values that StartValuesInDocumentedOrder expects
// as "tint":[255,255,255] and "blend":[0,255].
DrawStateReport plain_draw() {
    return DrawStateReport{{255, 255, 255}, 0, 255};
}

// Each test starts from a fresh game state. A call to write leaves the raw text in line and
// returns the parsed value, so a test can check the exact spelling of a number or its place in the
// object.
class Trace : public ::testing::Test {
  protected:
    // Writes one trace line and parses it back; the line must be one JSON object.
    JsonValue write(long long pass, const DrawStateReport& draw,
                    const std::vector<std::string>& started = {},
                    const std::vector<std::string>& halted = {}) {
        PassReport report;
        report.pass = pass;
        // The report only points at the two lists. They belong to the caller, or are the default
        // arguments, and live until write returns, which is as long as the report does.
        report.started = &started;
        report.halted = &halted;
        report.draw = draw;
        // The trace writer appends, so without this a second write in one test would leave two
        // lines and the check on the newline would fail.
        line.clear();
        append_trace_line(line, report, *game);
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line, ended once";
        JsonValue value;
        std::string error;
        EXPECT_TRUE(parse_json(line, value, error)) << error << "\n" << line;
        return value;
    }

    std::unique_ptr<GameState> game = std::make_unique<GameState>();
    std::string line;
};

TEST_F(Trace, StartValuesInDocumentedOrder) {
    const JsonValue pass = write(1, plain_draw());
    EXPECT_EQ(pass.keys(), kTopKeys);
    EXPECT_EQ(pass["pass"].text, "1");
    EXPECT_EQ(pass["scene"].text, "1");
    EXPECT_EQ(pass["started"].kind, JsonValue::Array);
    EXPECT_TRUE(pass["started"].items.empty());
    EXPECT_TRUE(pass["halted"].items.empty());

    EXPECT_EQ(pass["menu"].keys(), menu_names());
    EXPECT_EQ(pass["play"].keys(), traced_play_names());

    // Start values as the game defines them, written as plain integers.
    const std::string expected_start =
        "\"tint\":[255,255,255],\"blend\":[0,255],"
        "\"menu\":{\"menu_cursor\":1,\"cursor_step\":0,\"decide_latch\":0,\"back_latch\":0,"
        "\"help_page\":1,\"erase_phase\":0,\"title_run_x\":-40,\"selected_stage\":1,"
        "\"stage_step\":0,\"fade_timer\":0},"
        "\"play\":{\"scroll_x\":0,\"scroll_speed\":4,\"hero_x\":300,\"hero_y\":368,"
        "\"hero_vx\":0,\"hero_vy\":0,\"on_ground\":1,\"jump_latch\":1,\"hp\":3,"
        "\"attacking\":0,\"attack_timer\":0,\"attack_ready\":0,\"attack_latch\":0,"
        "\"hurt\":0,\"hurt_timer\":0,\"knockback\":0,\"knockback_timer\":0,"
        "\"squeeze_guard\":0,\"squeeze_timer\":0,\"at_left_edge\":0,\"blocked_right\":0,"
        "\"time_frames\":0,\"time_tenths\":0,\"time_seconds\":0,\"time_minutes\":0,"
        "\"death_timer\":0,\"clear_timer\":0}";
    // The raw line is searched because the spelling matters here: a double with a whole value must
    // be written as 368, not as 368.0, which a parsed number would not show.
    EXPECT_NE(line.find(expected_start), std::string::npos) << line;

    ASSERT_EQ(pass["penguins"].items.size(), 30u);
    ASSERT_EQ(pass["effects"].items.size(), 30u);
    for (std::size_t slot = 0; slot < 30; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_EQ(pass["penguins"][slot].items.size(), 6u);
        ASSERT_EQ(pass["effects"][slot].items.size(), 4u);
        for (const JsonValue& value : pass["penguins"][slot].items) {
            EXPECT_EQ(value.text, "0");
        }
    }
    // The records come last in the line, three stages to a group: tenths, seconds, minutes and
    // then the cleared marks.
    EXPECT_NE(line.find("\"records\":[9,9,9,59,59,59,99,99,99,0,0,0]}\n"), std::string::npos)
        << line;
}

// Fields get different numbers, so a value written under another field's name is caught. The ten
// menu fields take 11 to 20 and the play fields go on from 21.
TEST_F(Trace, EveryValueComesFromItsOwnField) {
    game->scene = Scene::Pause;
    int next = 11;
    visit_menu_fields([&](const char*, auto member) { game->menu.*member = next++; });
    visit_play_fields([&](const char*, auto member) {
        using Field = std::decay_t<decltype(PlayState{}.*member)>;
        // The quarter shows that a double is not cut to an integer, and it is exact in binary, so
        // the value read back can be compared with ==.
        if constexpr (std::is_same_v<Field, double>) {
            game->play.*member = next++ + 0.25;
        } else if constexpr (std::is_same_v<Field, int>) {
            game->play.*member = next++;
        } else if constexpr (std::is_same_v<Field, bool>) {
            // Alternating, so that two flags written from each other's fields show.
            game->play.*member = next++ % 2 == 1;
        }
    });
    // The hundreds tell the field and the units the stage: 201 is the seconds of the second stage.
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        game->records.best_tenths[stage] = 100 + stage;
        game->records.best_seconds[stage] = 200 + stage;
        game->records.best_minutes[stage] = 300 + stage;
        game->records.cleared[stage] = 400 + stage;
    }

    const JsonValue pass = write(123456, plain_draw());
    EXPECT_EQ(pass["pass"].text, "123456");
    EXPECT_EQ(pass["scene"].text, "9");
    // The count starts again at 11 and the fields are visited in the same order as when they were
    // filled. Effect fields use up no number in either walk; if one of them did, all later
    // expectations would shift.
    next = 11;
    visit_menu_fields([&](const char* name, auto) {
        EXPECT_EQ(pass["menu"][name].text, std::to_string(next++)) << name;
    });
    visit_play_fields([&](const char* name, auto member) {
        using Field = std::decay_t<decltype(PlayState{}.*member)>;
        if constexpr (!std::is_same_v<Field, Effect>) {
            const JsonValue& value = pass["play"][name];
            ASSERT_EQ(value.kind, JsonValue::Number) << name;
            if constexpr (std::is_same_v<Field, double>) {
                EXPECT_EQ(value.number, next++ + 0.25) << name;
            } else if constexpr (std::is_same_v<Field, int>) {
                EXPECT_EQ(value.text, std::to_string(next++)) << name;
            } else {
                EXPECT_EQ(value.text, next++ % 2 == 1 ? "1" : "0") << name;
            }
        }
    });
    std::vector<std::string> records;
    for (const JsonValue& value : pass["records"].items) {
        records.push_back(value.text);
    }
    EXPECT_EQ(records, (std::vector<std::string>{"100", "101", "102", "200", "201", "202", "300",
                                                 "301", "302", "400", "401", "402"}));
}

// The list holds values that a short decimal form would lose, a negative zero and the smallest
// positive double. Each is also written negated as a penguin's vy, the fourth number of a slot.
TEST_F(Trace, DoublesReadBackExactly) {
    const double values[] = {0.1,  1.0 / 3.0, -2.0,    4.000000000000001,  12799.999999999998,
                             -0.0, 1e-300,    6.02e23, 299.70000000000005, 5e-324};
    for (double value : values) {
        game->play.scroll_speed = value;
        game->penguins.vy[29] = -value;
        const JsonValue pass = write(1, plain_draw());
        const JsonValue& written = pass["play"]["scroll_speed"];
        SCOPED_TRACE(written.text);
        // The bytes are compared because == takes -0.0 and 0.0 for equal and would miss a lost
        // sign.
        EXPECT_EQ(std::memcmp(&written.number, &value, sizeof value), 0);
        const double negated = -value;
        EXPECT_EQ(std::memcmp(&pass["penguins"][29][3].number, &negated, sizeof negated), 0);
    }
}

TEST_F(Trace, PenguinAndEffectSlotsInOrderWithFreeEffectsAsZeros) {
    game->penguins.x[0] = 100.5;
    game->penguins.y[0] = 200.25;
    game->penguins.vx[0] = -2.0;
    game->penguins.vy[0] = 0.75;
    game->penguins.grounded[0] = 1;
    game->penguins.alive[0] = 1;
    game->penguins.x[29] = 9000.0;
    // A freed effect keeps the fields of its last flight.
    game->effects[0] = Effect{10.0, 20.0, 1.0, 2.0, 0, 33, 40, 5, 0.5};
    // The fifth value marks the effect as in use. The trace writes that mark first, then the
    // position and the sixth value: 1, -12.5, 480.125, 7. Slot 0 has the mark at 0, so its
    // leftover 10, 20 and 33 must not show.
    game->effects[29] = Effect{-12.5, 480.125, 3.0, -9.0, 1, 7, 40, 5, 1.5};

    const JsonValue pass = write(2, plain_draw());
    std::vector<std::string> first;
    for (const JsonValue& value : pass["penguins"][0].items) {
        first.push_back(value.text);
    }
    // A penguin is written as x, y, vx, vy, grounded, alive, and unlike a freed effect its numbers
    // are written as they stand in the slot.
    EXPECT_EQ(first, (std::vector<std::string>{"100.5", "200.25", "-2", "0.75", "1", "1"}));
    EXPECT_EQ(pass["penguins"][29][0].text, "9000");
    EXPECT_EQ(pass["penguins"][1][0].text, "0");

    std::vector<std::string> freed;
    std::vector<std::string> flying;
    for (std::size_t field = 0; field < 4; ++field) {
        freed.push_back(pass["effects"][0][field].text);
        flying.push_back(pass["effects"][29][field].text);
    }
    EXPECT_EQ(freed, (std::vector<std::string>{"0", "0", "0", "0"}));
    EXPECT_EQ(flying, (std::vector<std::string>{"1", "-12.5", "480.125", "7"}));
}

TEST_F(Trace, SoundsAndDrawState) {
    // jump.wav appears twice because repeated starts within a pass are kept, in order. The last
    // name holds quotes and a backslash, which have to be escaped for the line to remain valid
    // JSON.
    const std::vector<std::string> started = {"sound/jump.wav", "sound/beat.wav", "sound/jump.wav",
                                              "odd \"name\"\\x"};
    const std::vector<std::string> halted = {"sound/title.wav"};
    const JsonValue pass = write(7, DrawStateReport{{0, 128, 255}, 1, 127}, started, halted);
    std::vector<std::string> started_back;
    for (const JsonValue& value : pass["started"].items) {
        started_back.push_back(value.text);
    }
    EXPECT_EQ(started_back, started);
    ASSERT_EQ(pass["halted"].items.size(), 1u);
    EXPECT_EQ(pass["halted"][0].text, "sound/title.wav");
    EXPECT_NE(line.find("\"tint\":[0,128,255],\"blend\":[1,127],"), std::string::npos) << line;

    // In plain drawing the opacity is not in force and is written as 255.
    write(8, DrawStateReport{{255, 255, 255}, 0, 40});
    EXPECT_NE(line.find("\"blend\":[0,255],"), std::string::npos) << line;
}

}  // namespace
