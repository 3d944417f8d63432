// The one replay check of the runner and the server: the shipped replays reproduce, every
// kind of forged replay is refused for its own reason, and a start state passes only when
// the game can hand it over.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/common/data_folder.h"
#include "run/replay_verify.h"
#include "run/run_logic.h"

namespace {

// A file that cannot be opened reads as no bytes at all, the same as an empty file. The test then
// fails at the check that uses the bytes, since an empty replay is Malformed.
std::vector<unsigned char> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Writes into a buffer of the largest replay size, then cuts it to the length the encoder returns.
// A returned length of 0 leaves the vector empty, which verify() for an edited replay reports as a
// failure.
std::vector<unsigned char> encode(const ReplayHeader& header, const std::vector<RunInput>& inputs) {
    std::vector<unsigned char> bytes(max_replay_bytes());
    bytes.resize(encode_replay(header, inputs.data(), bytes.data(), bytes.size()));
    return bytes;
}

// A replay taken apart, to be edited and written again with a valid checksum.
struct EditableReplay {
    // header.passes has to agree with inputs.size(): encode() passes the inputs as a bare pointer,
    // with no count of its own, so an edit that changes one changes the other too.
    ReplayHeader header;
    std::vector<RunInput> inputs;
};

// Loads the three stages and keeps one verifier for the test. verify() leaves the decoded replay
// in that verifier, and reason() reads its header from there, so a result has to be described
// before the next replay is verified.
class ReplayVerify : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder is chosen first because the stages below are loaded by number alone, without
        // a path.
        ASSERT_TRUE(SetDataFolder(RUN_FOLDER));
        for (int stage = 1; stage <= 3; ++stage) {
            ASSERT_TRUE(load_verify_stage(stage, stages[stage - 1])) << stage;
        }
    }
    void TearDown() override { SetDataFolder(nullptr); }

    std::vector<unsigned char> shipped(int stage) {
        return read_bytes(std::string(REPLAY_FOLDER) + "/stage" + std::to_string(stage) +
                          ".replay");
    }
    // Decodes a shipped replay into a form the tests can change. The header keeps its stage hash,
    // time and goal hash, so an edit that touches nothing else is judged against the original
    // values.
    EditableReplay editable(int stage) {
        const std::vector<unsigned char> bytes = shipped(stage);
        auto replay = std::make_unique<Replay>();
        EXPECT_EQ(decode_replay(bytes.data(), bytes.size(), *replay).error, ReplayError::None);
        EditableReplay edit;
        edit.header = replay->header;
        // The count comes from the header, as the decoded replay's own array may reach past the
        // passes played.
        edit.inputs.assign(replay->inputs.begin(), replay->inputs.begin() + edit.header.passes);
        return edit;
    }
    ReplayVerification verify(const std::vector<unsigned char>& bytes) {
        return verify_replay_bytes(*verifier, bytes.data(), bytes.size(), stages.get(), 3);
    }
    // Encoding again gives the edit a valid checksum, so it gets past the reader and is judged by
    // what it claims, not turned away as a damaged file.
    ReplayVerification verify(const EditableReplay& edit) {
        const std::vector<unsigned char> bytes = encode(edit.header, edit.inputs);
        EXPECT_FALSE(bytes.empty());
        return verify(bytes);
    }
    std::string reason(const ReplayVerification& verification) {
        char text[256];
        describe_replay_verification(verification, verifier->replay.header, text, sizeof text);
        return text;
    }
    // Plays the inputs (then right held) from the edited start as the game records a run:
    // up to the goal pass, with the clock and the goal hash it ends on.
    void record_again(EditableReplay& edit) {
        // A changed start can change the state at the goal, so the run is stepped afresh and the
        // header's passes, time and goal hash are taken from it. The stage hash stays as it was,
        // since the stage is the same.
        auto world = std::make_unique<RunWorld>();
        const TileMap& map = stages[edit.header.stage - 1].map;
        start_run_world(*world, edit.header.start, map);
        std::vector<RunInput> played;
        const RunInput right{RunKey::Right, 0};
        for (int pass = 0; pass < kMaxRecordedPasses; ++pass) {
            // Past the end of the edited inputs right is held, which lets a run that has become
            // slower still reach the goal. With 1760 inputs, index 1760 is the first to use it.
            const RunInput input =
                pass < static_cast<int>(edit.inputs.size()) ? edit.inputs[pass] : right;
            // Stored before the step, so the pass that reaches the goal is counted: played.size()
            // is then the goal pass itself, counted from 1.
            played.push_back(input);
            if (step_recorded_pass(*world, map, input).goal) {
                break;
            }
        }
        edit.inputs = played;
        edit.header.passes = static_cast<int>(played.size());
        edit.header.time = {world->play.time_minutes, world->play.time_seconds,
                            world->play.time_tenths};
        edit.header.goal_hash = hash_run_state(world->play, world->penguins, world->effects);
    }

    // Stage n sits at index n - 1. The array is built anew for each test, so a test may mark a
    // stage as unavailable without touching the others.
    std::unique_ptr<VerifyStage[]> stages{new VerifyStage[3]};
    std::unique_ptr<ReplayVerifier> verifier = std::make_unique<ReplayVerifier>();
};

TEST_F(ReplayVerify, EveryShippedReplayReproducesWithItsTimeAndHash) {
    for (int stage = 1; stage <= 3; ++stage) {
        const ReplayVerification result = verify(shipped(stage));
        // This is the header verify() has just decoded; the reference is taken again on each turn,
        // after the call that fills it.
        const ReplayHeader& header = verifier->replay.header;
        EXPECT_EQ(result.verdict, ReplayVerdict::Reproduces) << stage << ": " << reason(result);
        EXPECT_EQ(result.goal_pass, header.passes);
        EXPECT_EQ(result.time.tenths, header.time.tenths);
        EXPECT_EQ(result.time.seconds, header.time.seconds);
        EXPECT_TRUE(result.hash_matches);
    }
}

TEST_F(ReplayVerify, ForgedReplaysAreRefusedEachForItsReason) {
    // The reason is a part of the expected description, so a forgery must be refused with the
    // right verdict and also with the right detail, such as the field's name or the pass.
    struct Forgery {
        const char* name;
        void (*edit)(EditableReplay&);
        ReplayVerdict verdict;
        const char* reason;
    };
    const Forgery forgeries[] = {
        {"moved start", [](EditableReplay& e) { e.header.start.hero_x += 32.0; },
         ReplayVerdict::ImpossibleStart, "start state's hero_x"},
        {"a clock already running", [](EditableReplay& e) { e.header.start.time_seconds = 5; },
         ReplayVerdict::ImpossibleStart, "start state's time_seconds"},
        {"a faster time", [](EditableReplay& e) { e.header.time.tenths -= 1; },
         ReplayVerdict::Differs, "the replay says 0:29.2"},
        {"another goal hash", [](EditableReplay& e) { e.header.goal_hash ^= 1; },
         ReplayVerdict::Differs, "goal state hash"},
        {"cut input", [](EditableReplay& e) {
             // The shipped run reaches its goal on pass 1760, its last. Without the final 30
             // passes it stops at 1730, short of the goal but with the hero still in play.
             e.inputs.resize(e.inputs.size() - 30);
             e.header.passes -= 30;
         },
         ReplayVerdict::NoGoal, "the goal was not reached"},
        {"a foreign stage hash", [](EditableReplay& e) { e.header.stage_hash ^= 0x10; },
         ReplayVerdict::ForeignStage, "played on another stage/stage1.csv"},
        {"passes after the goal", [](EditableReplay& e) {
             // 1760 passes and 40 more make 1800. The goal still comes at 1760, so the extra input
             // is what gives the forgery away.
             e.inputs.insert(e.inputs.end(), 40, RunInput{RunKey::Right, 0});
             e.header.passes += 40;
         },
         ReplayVerdict::EarlyGoal, "the goal came at pass 1760, not at the last pass 1800"},
        {"a hero that stands still and dies", [](EditableReplay& e) {
             // 3000 passes are more than the idle hero lasts, so the run ends with input left
             // over.
             e.inputs.assign(3000, RunInput{});
             e.header.passes = 3000;
         },
         ReplayVerdict::RunEnds, "the hero is lost"},
        {"a second of left held early on", [](EditableReplay& e) {
             // Indexes 100 to 159, which are 60 passes. The count of passes stays the same; the
             // later inputs now act on a hero in another place.
             for (int pass = 100; pass < 160; ++pass) {
                 e.inputs[pass] = RunInput{RunKey::Left, 0};
             }
         },
         ReplayVerdict::RunEnds, "the run ends at pass 444"},
    };
    for (const Forgery& forgery : forgeries) {
        // Each forgery starts from a fresh copy, so one edit cannot hide behind another.
        EditableReplay edit = editable(1);
        forgery.edit(edit);
        const ReplayVerification result = verify(edit);
        EXPECT_EQ(result.verdict, forgery.verdict) << forgery.name << ": " << reason(result);
        EXPECT_NE(reason(result).find(forgery.reason), std::string::npos)
            << forgery.name << ": " << reason(result);
    }
}

TEST_F(ReplayVerify, AReplayThatDiesOnItsLastPassIsNotAGoal) {
    // The run ends with the death sequence exactly at the replay's end: no goal, no time.
    EditableReplay edit = editable(1);
    edit.inputs.assign(3000, RunInput{});
    edit.header.passes = 3000;
    // The first check is there to find the pass on which the idle hero is lost. The replay is then
    // cut to that length, which turns the verdict from RunEnds, with input left over, into NoGoal.
    const ReplayVerification long_one = verify(edit);
    ASSERT_EQ(long_one.verdict, ReplayVerdict::RunEnds);
    edit.inputs.resize(long_one.passes_run);
    edit.header.passes = long_one.passes_run;
    const ReplayVerification result = verify(edit);
    EXPECT_EQ(result.verdict, ReplayVerdict::NoGoal) << reason(result);
    EXPECT_EQ(result.goal_pass, 0);
}

TEST_F(ReplayVerify, AMalformedFileIsRefusedByTheSharedReader) {
    std::vector<unsigned char> bytes = shipped(2);
    // The bit is flipped in the finished bytes and not encoded again, so the checksum no longer
    // fits.
    bytes[300] ^= 0x04;
    EXPECT_EQ(verify(bytes).verdict, ReplayVerdict::Malformed);
    // The header is filled in even though the file is refused, so a description can still draw on
    // it.
    EXPECT_EQ(verifier->replay.header.stage, 2);
    EXPECT_NE(reason(verify(bytes)).find("damaged"), std::string::npos);
    const std::vector<unsigned char> none;
    EXPECT_EQ(verify(none).verdict, ReplayVerdict::Malformed);
}

TEST_F(ReplayVerify, AStageNotHeldIsRefused) {
    // Index 1 is stage 2. Stage 1 is verified afterwards to show that one missing stage does not
    // stop replays of the others.
    stages[1].available = false;
    EXPECT_EQ(verify(shipped(2)).verdict, ReplayVerdict::StageMissing);
    EXPECT_EQ(verify(shipped(1)).verdict, ReplayVerdict::Reproduces);
}

// Each variation the game produces at the countdown's hand-over, recorded again from that
// start as the game would: every one is accepted.
TEST_F(ReplayVerify, EveryStartTheGameHandsOverIsAccepted) {
    struct Variation {
        const char* name;
        void (*apply)(PlayState&);
    };
    const Variation variations[] = {
        {"the fresh start", [](PlayState&) {}},
        {"a restart from the pause menu", [](PlayState& p) { p.attack_latch = 1; }},
        {"a squeeze guard just set", [](PlayState& p) {
             // The guard's timer is accepted from 1 to 100 while the guard is set; this variation
             // and the next take the two ends.
             p.squeeze_guard = true;
             p.squeeze_timer = 1;
         }},
        {"a squeeze guard about to run out", [](PlayState& p) {
             p.squeeze_guard = true;
             p.squeeze_timer = 100;
         }},
        {"a charge trail left on the screen", [](PlayState& p) {
             p.afterimage.x = 312.5;
             p.afterimage.y = 140.0;
         }},
        {"a trail left by a hero falling out", [](PlayState& p) {
             p.afterimage.x = 16.0;
             p.afterimage.y = 530.0;
         }},
        {"all of them at once", [](PlayState& p) {
             p.attack_latch = 1;
             p.squeeze_guard = true;
             p.squeeze_timer = 57;
             p.afterimage.x = 600.0;
             p.afterimage.y = -20.0;
         }},
    };
    for (const Variation& variation : variations) {
        // The start is first checked by itself, where a null field means accepted. If the whole
        // replay is refused below, the cause is then in the run and not in the start.
        EXPECT_EQ(check_start_state([&] {
                      PlayState start;
                      variation.apply(start);
                      return start;
                  }()).field,
                  nullptr)
            << variation.name;
        EditableReplay edit = editable(1);
        variation.apply(edit.header.start);
        record_again(edit);
        const ReplayVerification result = verify(edit);
        EXPECT_EQ(result.verdict, ReplayVerdict::Reproduces)
            << variation.name << ": " << reason(result);
    }
}

// A value of each field the game never hands over is refused, naming the field; the
// largest int in a timer or clock, NaN and infinities among them.
TEST_F(ReplayVerify, EveryFieldOutsideTheHandOverIsRefusedByName) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // -0.0 compares equal to 0.0 but has other bits, so a check by plain equality would let it
    // through.
    const double bad_doubles[] = {nan, inf, -inf, 1e300, -0.0};
    const long long bad_integers[] = {INT_MAX, INT_MIN, -1, 2};
    int index = 0;
    int cases = 0;
    const PlayState fresh_start;
    // The outer walk gives each field's name, type and fresh value. For each bad value,
    // refused_with walks a new PlayState in the same order and changes the field at the same
    // position, so a refusal can come from that field alone.
    visit_play_values(fresh_start, [&](const char* name, const auto& fresh) {
        using Value = std::remove_cv_t<std::remove_reference_t<decltype(fresh)>>;
        const int field = index++;
        auto refused_with = [&](auto bad) {
            PlayState start;
            int at = 0;
            visit_play_values(start, [&](const char*, auto& value) {
                if (at++ == field) {
                    value = static_cast<std::remove_reference_t<decltype(value)>>(bad);
                }
            });
            const char* named = check_start_state(start).field;
            // A set squeeze guard is judged by its timer, which is still 0 here.
            const std::string expected =
                std::strcmp(name, "squeeze_guard") == 0 ? "squeeze_timer" : name;
            ++cases;
            if (named == nullptr) {
                // The plus promotes a bool to int, so each kind of bad value prints as a number.
                ADD_FAILURE() << name << " accepted " << +bad;
            } else {
                EXPECT_EQ(expected, named) << "for " << +bad;
            }
        };
        if constexpr (std::is_same_v<Value, double>) {
            for (double bad : bad_doubles) {
                // "afterimage." has 11 characters, so name[11] is the first letter after the dot.
                const bool trail = std::strncmp(name, "afterimage.", 11) == 0 &&
                                   (name[11] == 'x' || name[11] == 'y');
                if (!(trail && bad == 0.0)) {  // -0.0 is a place a trail can have
                    refused_with(bad);
                }
            }
        } else if constexpr (std::is_same_v<Value, bool>) {
            // A bool has one value besides the fresh one, so one case covers it.
            refused_with(!fresh);
        } else {
            for (long long bad : bad_integers) {
                const bool latch = std::strcmp(name, "attack_latch") == 0;
                // A listed value that equals the fresh one is no bad value and is skipped, as is 1
                // for the attack latch, which a restart from the pause menu leaves set.
                const bool fresh_or_latched = bad == fresh || (latch && bad == 1);
                if (!fresh_or_latched) {
                    refused_with(bad);
                }
            }
        }
    });
    // Ties the walk to the declared number of fields, and the count of cases below shows that the
    // skips have not emptied the test: a double gives 4 or 5 cases, a bool 1.
    EXPECT_EQ(index, kPlayFieldCount);
    EXPECT_GT(cases, 3 * kPlayFieldCount);

    // Through the file and the check as a whole: the largest int on the race clock.
    EditableReplay edit = editable(1);
    edit.header.start.time_minutes = INT_MAX;
    const ReplayVerification result = verify(edit);
    EXPECT_EQ(result.verdict, ReplayVerdict::ImpossibleStart);
    EXPECT_NE(reason(result).find("time_minutes"), std::string::npos) << reason(result);
}

// With no guard the timer has to be 0, and with a guard it has to be from 1 to 100. The three
// cases are 30 without a guard, then 101 and 0 with one; each is reported under the timer's name,
// even where the guard is the odd value.
TEST_F(ReplayVerify, ASqueezeTimerMustMatchItsGuard) {
    PlayState start;
    start.squeeze_timer = 30;  // counting with no guard set
    EXPECT_STREQ(check_start_state(start).field, "squeeze_timer");
    start.squeeze_guard = true;
    start.squeeze_timer = 101;  // past the guard's length: it would have run out
    EXPECT_STREQ(check_start_state(start).field, "squeeze_timer");
    start.squeeze_timer = 0;
    EXPECT_STREQ(check_start_state(start).field, "squeeze_timer");
}

}  // namespace
