/*
 * Turns a recorded run into a compact little-endian byte format and back. Encoding writes the
 * header fields and start state, then the inputs as runs of equal passes, then the goal hash and a
 * checksum. Decoding reads in the same order and stops at the first check that fails, giving an
 * error with an offset and a value that describe_replay_check turns into a sentence. Decoding
 * fills the replay as it goes, so its contents count only when the error is None.
 */
#include "run/replay.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "platform/common/little_endian.h"
#include "platform/common/regular_file.h"
#include "records/records.h"
#include "run/run_state.h"

namespace {

constexpr unsigned char kMagic[8] = {'N', 'R', 'P', 'R', 'E', 'P', 'L', 'Y'};
constexpr std::size_t kRunBytes = 2 + 1 + 4;
// The most a two-byte length can hold. A longer stretch of equal input is split: 65540 equal
// passes would become runs of 65535 and 5.
constexpr int kLongestRun = 0xffff;

// Adds up the sizes of the visited fields at compile time, so padding inside the struct does not
// count. The assert below stops the build when that total changes, since every later byte of the
// format would move.
constexpr std::size_t start_state_bytes() {
    std::size_t size = 0;
    PlayState play{};
    visit_play_values(play, [&size](const char*, const auto& field) { size += sizeof field; });
    return size;
}
static_assert(start_state_bytes() == kReplayStartStateBytes, "the start state's size is fixed");
static_assert(kRunBytes == 7, "a run is its length, its keys and its pad bits");

// Appends little-endian values into a fixed buffer; remembers when it ran out of room.
class Writer {
  public:
    Writer(unsigned char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}
    void bytes(const unsigned char* data, std::size_t size) {
        // Compared with the room left rather than as at_ + size, which could wrap; at_ never
        // passes capacity_, so the subtraction cannot. A value that does not fit is dropped whole,
        // yet a smaller one after it may still be stored, so the bytes mean nothing once full() is
        // true.
        if (size > capacity_ - at_) {
            full_ = true;
            return;
        }
        std::memcpy(out_ + at_, data, size);
        at_ += size;
    }
    void unsigned_value(std::uint64_t value, int size) {
        unsigned char data[8];
        little_endian::put(value, size, data);
        bytes(data, static_cast<std::size_t>(size));
    }
    // Stores the bit pattern instead of a converted number, so a start state comes back exactly,
    // down to the last bit.
    void field(double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        unsigned_value(bits, 8);
    }
    // The cast to 32 bits keeps a negative number from being sign-extended to 64: -1 is handed on
    // as 0xffffffff.
    void field(int value) { unsigned_value(static_cast<std::uint32_t>(value), 4); }
    void field(bool value) { unsigned_value(value ? 1 : 0, 1); }
    std::size_t size() const { return at_; }
    bool full() const { return full_; }
    const unsigned char* data() const { return out_; }

  private:
    unsigned char* out_;
    std::size_t capacity_;
    std::size_t at_ = 0;
    bool full_ = false;
};

// Takes little-endian values from the file's bytes; past the end it takes nothing and
// remembers where the file fell short.
class Reader {
  public:
    Reader(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    // A short read sticks: after it every later take fails too, even one that would fit. This lets
    // a caller do several reads and test is_short() once at the end.
    bool take(std::size_t count, const unsigned char*& data) {
        if (short_ || count > size_ - at_) {
            short_ = true;
            return false;
        }
        data = bytes_ + at_;
        at_ += count;
        return true;
    }
    // Gives 0 when the bytes have run out, so a 0 proves nothing until is_short() has been tested.
    std::uint64_t unsigned_value(int count) {
        const unsigned char* data = nullptr;
        if (!take(static_cast<std::size_t>(count), data)) {
            return 0;
        }
        return little_endian::get(data, count);
    }
    std::size_t at() const { return at_; }
    bool is_short() const { return short_; }
    std::size_t left() const { return size_ - at_; }

  private:
    const unsigned char* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool short_ = false;
};

ReplayCheck fail(ReplayError error, std::size_t offset, std::uint64_t value = 0) {
    ReplayCheck check;
    check.error = error;
    check.offset = offset;
    check.value = value;
    return check;
}

// The start state's fields; false when a flag holds something other than 0 or 1.
bool read_start_state(Reader& reader, PlayState& play) {
    bool flags_ok = true;
    // The field's type picks the width read: 8 bytes for a double, 1 for a bool and 4 for the
    // rest. This must mirror the field overloads of Writer, or every value after the first
    // mismatch is read from the wrong place.
    visit_play_values(play, [&reader, &flags_ok](const char*, auto& field) {
        using Field = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_same_v<Field, double>) {
            const std::uint64_t bits = reader.unsigned_value(8);
            std::memcpy(&field, &bits, sizeof field);
        } else if constexpr (std::is_same_v<Field, bool>) {
            const std::uint64_t value = reader.unsigned_value(1);
            // A bad flag is remembered but does not stop the reading, so the reader still ends up
            // behind the whole start state and the caller can report a file that is too short
            // first.
            flags_ok = flags_ok && value <= 1;
            field = value == 1;
        } else {
            field = static_cast<int>(static_cast<std::uint32_t>(reader.unsigned_value(4)));
        }
    });
    return flags_ok;
}

bool header_is_writable(const ReplayHeader& header) {
    return header.stage >= 1 && header.stage <= STAGE_COUNT && header.passes >= 1 &&
           header.passes <= kMaxRecordedPasses;
}

}  // namespace

std::size_t encode_replay(const ReplayHeader& header, const RunInput* inputs, unsigned char* out,
                          std::size_t capacity) {
    if (!header_is_writable(header)) {
        return 0;
    }
    // Counts the runs first, because their number is stored ahead of them. This loop has to split
    // exactly as the writing loop below does: inputs A A A B B give two runs, of lengths 3 and 2.
    int run_count = 0;
    for (int pass = 0; pass < header.passes; ++run_count) {
        int length = 1;
        while (pass + length < header.passes && length < kLongestRun &&
               inputs[pass + length] == inputs[pass]) {
            ++length;
        }
        pass += length;
    }

    Writer writer(out, capacity);
    writer.bytes(kMagic, sizeof kMagic);
    writer.unsigned_value(kReplayVersion, 2);
    writer.unsigned_value(static_cast<std::uint32_t>(header.stage), 2);
    writer.unsigned_value(header.stage_hash, 8);
    writer.field(header.time.minutes);
    writer.field(header.time.seconds);
    writer.field(header.time.tenths);
    visit_play_values(header.start,
                      [&writer](const char*, const auto& field) { writer.field(field); });
    writer.unsigned_value(static_cast<std::uint32_t>(header.passes), 4);
    writer.unsigned_value(static_cast<std::uint32_t>(run_count), 4);
    for (int pass = 0; pass < header.passes;) {
        int length = 1;
        while (pass + length < header.passes && length < kLongestRun &&
               inputs[pass + length] == inputs[pass]) {
            ++length;
        }
        writer.unsigned_value(static_cast<std::uint32_t>(length), 2);
        writer.unsigned_value(inputs[pass].keys, 1);
        writer.unsigned_value(inputs[pass].pad, 4);
        pass += length;
    }
    writer.unsigned_value(header.goal_hash, 8);
    if (writer.full()) {
        return 0;
    }
    // Covers everything from the mark up to and including the goal hash, but not the checksum
    // itself; decode_replay hashes the same span.
    StateHash checksum;
    checksum.add_bytes(writer.data(), writer.size());
    writer.unsigned_value(checksum.value(), 8);
    // The checksum may itself be what no longer fits, hence a second test. 0 stands for failure,
    // since a written replay is never empty.
    return writer.full() ? 0 : writer.size();
}

ReplayCheck decode_replay(const unsigned char* bytes, std::size_t size, Replay& replay) {
    if (size > max_replay_bytes()) {
        return fail(ReplayError::TooLarge, 0, size);
    }
    // Handled apart so that the comparison below is not given an empty buffer, whose pointer may
    // be null.
    if (size == 0) {
        return fail(ReplayError::Short, 0);
    }
    Reader reader(bytes, size);
    // A file too short to hold the mark is foreign unless it is the start of one.
    const std::size_t mark = size < sizeof kMagic ? size : sizeof kMagic;
    if (std::memcmp(bytes, kMagic, mark) != 0) {
        return fail(ReplayError::Foreign, 0);
    }
    const unsigned char* skipped = nullptr;
    // The result can be ignored because a short read sticks. A three-byte file holding NRP gets
    // past the mark test and is reported as Short after the version read, while one holding ABC is
    // already Foreign.
    reader.take(sizeof kMagic, skipped);
    const std::uint64_t version = reader.unsigned_value(2);
    if (reader.is_short()) {
        return fail(ReplayError::Short, size);
    }
    // Judged before any later field is read, since a newer format may lay out the rest
    // differently. The offset 8 is the length of the mark.
    if (version > kReplayVersion) {
        return fail(ReplayError::NewerVersion, 8, version);
    }
    if (version == 0) {
        return fail(ReplayError::BadVersion, 8, version);
    }

    ReplayHeader& header = replay.header;
    const std::uint64_t stage = reader.unsigned_value(2);
    // A missing stage reads as 0, so without the is_short() test a cut-off file would be reported
    // as having a bad stage. It is reported as Short after the start state instead.
    if (!reader.is_short() && (stage < 1 || stage > 3)) {
        return fail(ReplayError::BadStage, 10, stage);
    }
    header.stage = static_cast<int>(stage);
    header.stage_hash = reader.unsigned_value(8);
    header.time.minutes = static_cast<int>(static_cast<std::uint32_t>(reader.unsigned_value(4)));
    header.time.seconds = static_cast<int>(static_cast<std::uint32_t>(reader.unsigned_value(4)));
    header.time.tenths = static_cast<int>(static_cast<std::uint32_t>(reader.unsigned_value(4)));
    // Noted before the block is read, so a bad flag is reported at the start of the block and not
    // at the flag: 8 + 2 + 2 + 8 + 12 puts it at byte 32.
    const std::size_t start_offset = reader.at();
    const bool flags_ok = read_start_state(reader, header.start);
    if (reader.is_short()) {
        return fail(ReplayError::Short, size);
    }
    if (!flags_ok) {
        return fail(ReplayError::BadStartState, start_offset);
    }
    const std::size_t count_offset = reader.at();
    const std::uint64_t passes = reader.unsigned_value(4);
    const std::uint64_t runs = reader.unsigned_value(4);
    if (reader.is_short()) {
        return fail(ReplayError::Short, size);
    }
    // The count is also held to the size of inputs, because the filling loop below writes by index
    // and does not grow it.
    if (passes < 1 || passes > static_cast<std::uint64_t>(kMaxRecordedPasses) ||
        passes > replay.inputs.size()) {
        return fail(ReplayError::BadPassCount, count_offset, passes);
    }
    // Each run covers at least one pass, so there cannot be more runs than passes. The run count
    // sits 4 bytes after the pass count.
    if (runs < 1 || runs > passes) {
        return fail(ReplayError::BadRunCount, count_offset + 4, runs);
    }
    header.passes = static_cast<int>(passes);

    std::uint64_t filled = 0;
    RunInput previous;
    std::uint64_t previous_length = 0;
    for (std::uint64_t run = 0; run < runs; ++run) {
        const std::size_t run_offset = reader.at();
        const std::uint64_t length = reader.unsigned_value(2);
        RunInput input;
        input.keys = static_cast<std::uint8_t>(reader.unsigned_value(1));
        input.pad = static_cast<std::uint32_t>(reader.unsigned_value(4));
        if (reader.is_short()) {
            return fail(ReplayError::Short, size);
        }
        // Measured against the passes still open, which keeps filled from going beyond passes and
        // the writes inside inputs. With 10 passes and 8 filled, a length of 3 is refused.
        if (length == 0 || length > passes - filled) {
            return fail(ReplayError::BadRun, run_offset, length);
        }
        // The offset points at the field itself: the keys lie 2 bytes into a run and the pad bits
        // 3. describe_replay_check subtracts the same amounts to name the start of the run, so the
        // two places must change together.
        if ((input.keys & ~RunKey::All) != 0) {
            return fail(ReplayError::BadKeys, run_offset + 2, input.keys);
        }
        if ((input.pad & ~kRunPadBits) != 0) {
            return fail(ReplayError::BadPad, run_offset + 3, input.pad);
        }
        // The writer only splits a run at the longest length a run can hold; any other
        // split would be a second file for the same run.
        if (run > 0 && input == previous && previous_length < kLongestRun) {
            return fail(ReplayError::SplitRun, run_offset, run);
        }
        previous = input;
        previous_length = length;
        for (std::uint64_t i = 0; i < length; ++i) {
            replay.inputs[filled + i] = input;
        }
        filled += length;
    }
    // The runs can only fall short here, since a length that went too far was refused in the loop.
    if (filled != passes) {
        return fail(ReplayError::RunsDoNotAddUp, reader.at(), filled);
    }
    header.goal_hash = reader.unsigned_value(8);
    // Taken before the stored checksum is read, so that the checksum is left out of the bytes it
    // is compared with.
    const std::size_t checked = reader.at();
    const std::uint64_t stored = reader.unsigned_value(8);
    if (reader.is_short()) {
        return fail(ReplayError::Short, size);
    }
    // Bytes after the checksum are not covered by it, so they would go unnoticed without this
    // test.
    if (reader.left() != 0) {
        return fail(ReplayError::TrailingBytes, reader.at(), reader.left());
    }
    // Compared last, so a file that breaks a rule above gets that more exact error, even when
    // damage is the cause. By now the replay has already been filled in.
    StateHash checksum;
    checksum.add_bytes(bytes, checked);
    if (checksum.value() != stored) {
        return fail(ReplayError::Damaged, checked);
    }
    return ReplayCheck{};
}

// What value and offset hold depends on the error, so each case prints only those that its error
// sets. A text longer than size is cut by snprintf, which still ends it with a zero as long as
// size is not 0.
void describe_replay_check(const ReplayCheck& check, char* out, std::size_t size) {
    // Widened to the very type %llu expects, since std::uint64_t is unsigned long on some
    // platforms.
    const auto value = static_cast<unsigned long long>(check.value);
    const auto offset = static_cast<unsigned long long>(check.offset);
    switch (check.error) {
        case ReplayError::None:
            std::snprintf(out, size, "a replay this game can play");
            break;
        case ReplayError::Short:
            std::snprintf(out, size, "the file ends early, after %llu bytes", offset);
            break;
        case ReplayError::TooLarge:
            std::snprintf(out, size, "%llu bytes is larger than any replay can be", value);
            break;
        case ReplayError::Foreign:
            std::snprintf(out, size, "not a Noruporan replay (it does not start with NRPREPLY)");
            break;
        case ReplayError::NewerVersion:
            std::snprintf(out, size,
                          "made by a newer game (format version %llu; this game reads version %d)",
                          value, kReplayVersion);
            break;
        case ReplayError::BadVersion:
            std::snprintf(out, size, "format version %llu does not exist", value);
            break;
        case ReplayError::BadStage:
            std::snprintf(out, size, "stage %llu does not exist (there are stages 1 to 3)", value);
            break;
        case ReplayError::BadStartState:
            std::snprintf(out, size, "the start state at byte %llu has a flag that is not 0 or 1",
                          offset);
            break;
        case ReplayError::BadPassCount:
            std::snprintf(out, size, "%llu passes is not a run this game records (1 to %d)", value,
                          kMaxRecordedPasses);
            break;
        case ReplayError::BadRunCount:
            std::snprintf(out, size, "%llu runs cannot code the passes it claims", value);
            break;
        case ReplayError::BadRun:
            std::snprintf(out, size, "the run at byte %llu is %llu passes long, which does not fit",
                          offset, value);
            break;
        case ReplayError::BadKeys:
            std::snprintf(out, size,
                          "the run at byte %llu holds key bits 0x%02llx the game never "
                          "records",
                          offset - 2, value);
            break;
        case ReplayError::BadPad:
            std::snprintf(out, size,
                          "the run at byte %llu holds joypad bits 0x%08llx the game never "
                          "records",
                          offset - 3, value);
            break;
        // The value is the run's index counted from 0, and the text counts from 1: a repeat found
        // at index 1 is called run 2.
        case ReplayError::SplitRun:
            std::snprintf(out, size,
                          "the run at byte %llu repeats the input of the run before it "
                          "(run %llu; the game writes them as one)",
                          offset, value + 1);
            break;
        case ReplayError::RunsDoNotAddUp:
            std::snprintf(out, size, "the runs cover only %llu of the passes", value);
            break;
        case ReplayError::TrailingBytes:
            std::snprintf(out, size, "%llu bytes follow the end of the replay", value);
            break;
        case ReplayError::Damaged:
            std::snprintf(out, size, "the contents do not match the checksum: the file is damaged");
            break;
        // Here value is an OpenFailure code and not a number read from the replay. decode_replay
        // works on bytes in memory and does not return this error or the two after it.
        case ReplayError::NotAFile:
            std::snprintf(out, size, "it %s",
                          describe_open_failure(static_cast<OpenFailure>(check.value)));
            break;
        case ReplayError::Missing:
            std::snprintf(out, size, "there is no such file");
            break;
        case ReplayError::Unreadable:
            std::snprintf(out, size, "the file cannot be read");
            break;
    }
}
