// Replay files: what is written reads back the same, and every kind of bad file is refused
// for the right reason without reading past its end.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "run/replay.h"
#include "run/replay_file.h"
#include "run/run_state.h"
#include "scratch_folder.h"

namespace {

// A short run with a varied start state: held keys, pad bits, a resume mark and long runs.
struct Sample {
    // header.passes has to equal the number of inputs, because the encoder gets only a pointer to
    // them.
    ReplayHeader header;
    std::vector<RunInput> inputs;
};

// Gives 500 + 18 + 3 + 1 + 1 = 523 passes in five runs. The bad-file cases below count on these
// lengths and on the order of the inputs.
Sample make_sample() {
    Sample sample;
    ReplayHeader& header = sample.header;
    header.stage = 2;
    header.stage_hash = 0x0123456789abcdefULL;
    header.time = {1, 5, 3};
    header.start.squeeze_guard = true;
    header.start.squeeze_timer = 42;
    header.start.attack_latch = 1;
    header.start.hero_x = 300.25;
    header.start.afterimage.angle = -0.5;
    header.goal_hash = 0xfedcba9876543210ULL;
    const RunInput pattern[] = {
        {RunKey::Right, 0},
        {RunKey::Right | RunKey::Jump, 0},
        {0, PadBit::Right | PadBit::Button2},
        {RunKey::Resumed | RunKey::Pause, 0x2000},
    };
    const int lengths[] = {500, 18, 3, 1};
    for (int i = 0; i < 4; ++i) {
        sample.inputs.insert(sample.inputs.end(), lengths[i], pattern[i]);
    }
    // Differs from the input before it, so it forms a fifth run of a single pass.
    sample.inputs.push_back({RunKey::Right, 0});
    header.passes = static_cast<int>(sample.inputs.size());
    return sample;
}

std::vector<unsigned char> encode(const Sample& sample) {
    // Starts with room for the largest replay and is cut to the size the encoder returns. A
    // refused sample returns 0 and so gives an empty file.
    std::vector<unsigned char> bytes(max_replay_bytes());
    const std::size_t size =
        encode_replay(sample.header, sample.inputs.data(), bytes.data(), bytes.size());
    bytes.resize(size);
    return bytes;
}

// Decodes from a buffer of exactly the file's size, so the sanitizer sees any over-read.
ReplayCheck decode(const std::vector<unsigned char>& file, Replay& replay) {
    // An empty file still gets one byte of storage, but the size passed on stays 0, so the decoder
    // may not read it. The copy is skipped then, because data() of an empty vector may be null.
    std::unique_ptr<unsigned char[]> exact(new unsigned char[file.size() + (file.empty() ? 1 : 0)]);
    if (!file.empty()) {
        std::memcpy(exact.get(), file.data(), file.size());
    }
    return decode_replay(exact.get(), file.size(), replay);
}

std::string describe(const ReplayCheck& check) {
    char text[256];
    describe_replay_check(check, text, sizeof text);
    return text;
}

// Writes the low byte first: stage 4 in two bytes becomes 4, 0. It neither grows the file nor
// renews the checksum, so the field has to lie within the file.
void put(std::vector<unsigned char>& file, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        file[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// Offsets of the layout in docs/replay-format.md.
constexpr std::size_t kVersionAt = 8;
// Two bytes, straight after the two-byte version.
constexpr std::size_t kStageAt = 10;
// The start state takes the 166 bytes from here to the pass count.
constexpr std::size_t kStartAt = 32;
constexpr std::size_t kPassesAt = 198;
constexpr std::size_t kRunsAt = 202;
// A run is seven bytes: two for its length, one for the keys and four for the pad bits.
constexpr std::size_t kFirstRunAt = 206;
// attacking, the first flag of the start state, after six doubles and three ints.
constexpr std::size_t kFirstFlagAt = kStartAt + 6 * 8 + 3 * 4;

// The header fields are compared one by one, the start state by its hash and the inputs pass by
// pass.
TEST(ReplayFormat, WhatIsWrittenReadsBackTheSame) {
    const Sample sample = make_sample();
    const std::vector<unsigned char> file = encode(sample);
    // Five runs of seven bytes after the header, then the goal hash and the checksum.
    ASSERT_EQ(file.size(), kFirstRunAt + 5 * 7 + 16);

    auto replay = std::make_unique<Replay>();
    const ReplayCheck check = decode(file, *replay);
    ASSERT_EQ(check.error, ReplayError::None) << describe(check);
    const ReplayHeader& header = replay->header;
    EXPECT_EQ(header.stage, 2);
    EXPECT_EQ(header.stage_hash, sample.header.stage_hash);
    EXPECT_EQ(header.time.minutes, 1);
    EXPECT_EQ(header.time.seconds, 5);
    EXPECT_EQ(header.time.tenths, 3);
    EXPECT_EQ(header.passes, sample.header.passes);
    EXPECT_EQ(header.goal_hash, sample.header.goal_hash);
    // Both sides use empty penguin and effect tables, so a difference in the hashes can come only
    // from the start state.
    EXPECT_EQ(hash_run_state(header.start, PenguinTable{}, EffectTable{}),
              hash_run_state(sample.header.start, PenguinTable{}, EffectTable{}));
    for (int pass = 0; pass < header.passes; ++pass) {
        ASSERT_EQ(replay->inputs[pass], sample.inputs[pass]) << "pass " << pass + 1;
    }
}

TEST(ReplayFormat, TheLongestRunWithANewInputEveryPassFillsTheLargestFileAndReadsBack) {
    // As many runs as passes: every pass differs from the one before it, for as long as a
    // run may be recorded. Its file is the largest a replay can be, and nothing is lost.
    Sample sample = make_sample();
    sample.inputs.clear();
    // Neighbouring keys differ, also from the last back to the first, so no two passes in a row
    // can be joined into one run.
    const std::uint8_t keys[] = {RunKey::Right, RunKey::Right | RunKey::Jump, RunKey::Left,
                                 RunKey::Charge | RunKey::Pause, RunKey::Resumed | RunKey::Right};
    const std::uint32_t pads[] = {0, PadBit::Left, PadBit::Button1 | PadBit::Button10};
    for (int pass = 0; pass < kMaxRecordedPasses; ++pass) {
        // The cycles of five and three together repeat only after 15 passes, so a run read from
        // the wrong place would show up in the comparison.
        sample.inputs.push_back({keys[pass % 5], pads[pass % 3]});
    }
    sample.header.passes = kMaxRecordedPasses;
    const std::vector<unsigned char> file = encode(sample);
    // 206 + 36000 * 7 + 16 = 252222 bytes, with one run for each pass.
    ASSERT_EQ(file.size(), max_replay_bytes());

    auto replay = std::make_unique<Replay>();
    const ReplayCheck check = decode(file, *replay);
    ASSERT_EQ(check.error, ReplayError::None) << describe(check);
    ASSERT_EQ(replay->header.passes, kMaxRecordedPasses);
    for (int pass = 0; pass < kMaxRecordedPasses; ++pass) {
        ASSERT_EQ(replay->inputs[pass], sample.inputs[pass]) << "pass " << pass + 1;
    }

    // The same through the replay's file, as the game saves and loads it.
    test_support::ScratchFolder folder("replay-format", test_support::Enter::Yes);
    // One buffer serves both the save and the load, so the load must not depend on what the save
    // left in it.
    auto scratch = std::make_unique<ReplayBytes>();
    ASSERT_TRUE(save_replay(sample.header, sample.inputs.data(), *scratch));
    auto loaded = std::make_unique<Replay>();
    char path[64];
    // save_replay picks its file from the stage in the header; the load has to be given the same
    // path.
    replay_path(sample.header.stage, path, sizeof path);
    const ReplayCheck file_check = load_replay(path, *loaded, *scratch);
    ASSERT_EQ(file_check.error, ReplayError::None) << describe(file_check);
    // The last input lies at the far end of the file, so a load that stopped early would miss it.
    // The full comparison has been made above.
    EXPECT_EQ(loaded->inputs[kMaxRecordedPasses - 1], sample.inputs.back());
}

// A refusal is a returned size of 0. Each step starts from a good sample and spoils one thing, so
// the reason for the refusal is not in doubt.
TEST(ReplayFormat, EncodeRefusesWhatCouldNotBeReadBack) {
    Sample sample = make_sample();
    std::vector<unsigned char> bytes(max_replay_bytes());
    sample.header.stage = 0;
    EXPECT_EQ(encode_replay(sample.header, sample.inputs.data(), bytes.data(), bytes.size()), 0u);
    sample = make_sample();
    // The sample still holds only 523 inputs, so the count has to be refused before the inputs are
    // read, or the encoder would run past them.
    sample.header.passes = kMaxRecordedPasses + 1;
    EXPECT_EQ(encode_replay(sample.header, sample.inputs.data(), bytes.data(), bytes.size()), 0u);
    sample = make_sample();
    // 100 bytes do not even hold the part before the first run, which takes 206. The encoder must
    // go by the size it is given, not by the real size of the buffer.
    EXPECT_EQ(encode_replay(sample.header, sample.inputs.data(), bytes.data(), 100), 0u);
}

TEST(ReplayFormat, EveryCutFileIsRefusedAsShort) {
    const std::vector<unsigned char> file = encode(make_sample());
    auto replay = std::make_unique<Replay>();
    // Covers every length from 0 to 256 of the 257 bytes, so the cut falls within each field once,
    // the final checksum included.
    for (std::size_t size = 0; size < file.size(); ++size) {
        const std::vector<unsigned char> cut(file.begin(), file.begin() + size);
        const ReplayCheck check = decode(cut, *replay);
        ASSERT_EQ(check.error, ReplayError::Short) << size << " bytes: " << describe(check);
        EXPECT_NE(describe(check).find("ends early"), std::string::npos);
    }
}

// Apart from the Damaged cases, each entry expects the reason for its own field although its
// stored checksum no longer fits the contents. The fields must therefore be checked before the
// checksum; the other way round, nearly all of them would be reported as damaged. In the case of
// the short runs, 499 + 18 + 3 + 1 + 1 gives 522 passes against a count of 523.
TEST(ReplayFormat, BadFilesAreRefusedForTheirReason) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas must not capture anything; they reach the
        // layout through the constants above.
        void (*spoil)(std::vector<unsigned char>&);
        ReplayError error;
        const char* message_part;
    } cases[] = {
        {"foreign mark", [](std::vector<unsigned char>& f) { f[0] = 'P'; }, ReplayError::Foreign,
         "not a Noruporan replay"},
        {"a few bytes of something else",
         [](std::vector<unsigned char>& f) {
             // Three bytes are also too few, but they do not begin like a replay, so the file is
             // foreign and not short. A cut replay, whose first bytes do fit, is reported as
             // short.
             f.assign({'G', 'I', 'F'});
         },
         ReplayError::Foreign, "not a Noruporan replay"},
        {"newer version", [](std::vector<unsigned char>& f) { put(f, kVersionAt, 2, 2); },
         ReplayError::NewerVersion, "newer game (format version 2"},
        {"version 0", [](std::vector<unsigned char>& f) { put(f, kVersionAt, 0, 2); },
         ReplayError::BadVersion, "version 0"},
        {"stage 4", [](std::vector<unsigned char>& f) { put(f, kStageAt, 4, 2); },
         ReplayError::BadStage, "stage 4 does not exist"},
        {"flag of 2", [](std::vector<unsigned char>& f) { f[kFirstFlagAt] = 2; },
         ReplayError::BadStartState, "not 0 or 1"},
        {"no passes", [](std::vector<unsigned char>& f) { put(f, kPassesAt, 0, 4); },
         ReplayError::BadPassCount, "0 passes"},
        {"too many passes",
         [](std::vector<unsigned char>& f) { put(f, kPassesAt, kMaxRecordedPasses + 1, 4); },
         ReplayError::BadPassCount, "36001 passes"},
        {"no runs", [](std::vector<unsigned char>& f) { put(f, kRunsAt, 0, 4); },
         ReplayError::BadRunCount, "0 runs"},
        {"run of zero", [](std::vector<unsigned char>& f) { put(f, kFirstRunAt, 0, 2); },
         ReplayError::BadRun, "0 passes long"},
        {"run past the count", [](std::vector<unsigned char>& f) { put(f, kFirstRunAt, 9999, 2); },
         ReplayError::BadRun, "9999 passes long"},
        {"unknown key bits", [](std::vector<unsigned char>& f) { f[kFirstRunAt + 2] |= 0x20; },
         ReplayError::BadKeys, "key bits"},
        {"the stick's down bit, which the run never reads",
         [](std::vector<unsigned char>& f) { put(f, kFirstRunAt + 3, PadBit::Down, 4); },
         ReplayError::BadPad, "joypad bits 0x00000001"},
        {"button 3", [](std::vector<unsigned char>& f) { put(f, kFirstRunAt + 3, 1u << 6, 4); },
         ReplayError::BadPad, "joypad bits 0x00000040"},
        {"the top pad bit",
         [](std::vector<unsigned char>& f) { put(f, kFirstRunAt + 3, 0x80000000u, 4); },
         ReplayError::BadPad, "joypad bits 0x80000000"},
        {"the second run repeats the first",
         [](std::vector<unsigned char>& f) { f[kFirstRunAt + 7 + 2] = RunKey::Right; },
         ReplayError::SplitRun, "repeats the input of the run before it (run 2"},
        {"the last run repeats the one before",
         [](std::vector<unsigned char>& f) {
             // Gives the fifth run the keys and the pad bits of the fourth. Both must match, since
             // a run repeats the one before it only if the whole input is equal.
             f[kFirstRunAt + 4 * 7 + 2] = RunKey::Resumed | RunKey::Pause;
             put(f, kFirstRunAt + 4 * 7 + 3, 0x2000, 4);
         },
         ReplayError::SplitRun, "(run 5"},
        {"runs short of the count",
         [](std::vector<unsigned char>& f) { put(f, kFirstRunAt, 499, 2); },
         ReplayError::RunsDoNotAddUp, "only 522 of the passes"},
        {"a byte after the end", [](std::vector<unsigned char>& f) { f.push_back(0); },
         ReplayError::TrailingBytes, "1 bytes follow"},
        {"damaged input", [](std::vector<unsigned char>& f) { f[kFirstRunAt + 3] ^= 0x02; },
         ReplayError::Damaged, "damaged"},
        {"damaged goal hash", [](std::vector<unsigned char>& f) { f[f.size() - 12] ^= 0x80; },
         ReplayError::Damaged, "damaged"},
        {"larger than any replay",
         [](std::vector<unsigned char>& f) { f.resize(max_replay_bytes() + 1); },
         ReplayError::TooLarge, "larger than any replay"},
    };
    // One Replay serves all cases, so whatever a refused file left in it must not affect the next
    // decode.
    auto replay = std::make_unique<Replay>();
    for (const Case& c : cases) {
        // A fresh copy for each case, so the damage does not add up.
        std::vector<unsigned char> file = encode(make_sample());
        c.spoil(file);
        const ReplayCheck check = decode(file, *replay);
        EXPECT_EQ(check.error, c.error) << c.name << ": " << describe(check);
        // The message is checked as well as the code, because it carries the values found, such as
        // the run number or the pass count, which the code alone does not show.
        EXPECT_NE(describe(check).find(c.message_part), std::string::npos)
            << c.name << ": " << describe(check);
    }
}

}  // namespace
