#include "records/records.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/common/little_endian.h"
#include "platform/common/portable_file.h"
#include "platform/common/regular_file.h"
#include "platform/common/safe_write.h"

namespace {

constexpr int kValueCount = 4 * STAGE_COUNT;
constexpr int kFileSize = 4 * kValueCount;

// The defaults (99:59.9, not cleared) live in the record's own initialisers.
void set_defaults(RecordTable& records) {
    records = RecordTable{};
}

// The twelve values in file order: all tenths, all seconds, all minutes, all cleared marks.
std::int32_t* value_slot(RecordTable& records, int index) {
    std::int32_t* arrays[] = {records.best_tenths, records.best_seconds, records.best_minutes,
                              records.cleared};
    return &arrays[index / STAGE_COUNT][index % STAGE_COUNT];
}

std::int32_t value_at(const RecordTable& records, int index) {
    const std::int32_t* arrays[] = {records.best_tenths, records.best_seconds, records.best_minutes,
                                    records.cleared};
    return arrays[index / STAGE_COUNT][index % STAGE_COUNT];
}

void encode(const RecordTable& records, unsigned char (&bytes)[kFileSize]) {
    for (int index = 0; index < kValueCount; ++index) {
        little_endian::put(static_cast<std::uint32_t>(value_at(records, index)), 4,
                           bytes + 4 * index);
    }
}

}  // namespace

void load_records(RecordTable& records) {
    set_defaults(records);
    OpenFailure why = OpenFailure::None;
    std::FILE* file = fopen_regular_file(kRecordFile, &why);
    if (file == nullptr) {
        // No file is a first start; anything else in its place is named.
        if (why != OpenFailure::Missing) {
            std::fprintf(stderr, "noruporan: %s %s; the records start from the defaults\n",
                         kRecordFile, describe_open_failure(why));
        }
        return;
    }
    unsigned char bytes[kFileSize];
    const std::size_t size = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);

    // Only whole values are taken; a trailing fragment leaves its value at the default.
    const int whole_values = static_cast<int>(size / 4);
    for (int index = 0; index < whole_values; ++index) {
        const auto value = static_cast<std::uint32_t>(little_endian::get(bytes + 4 * index, 4));
        *value_slot(records, index) = static_cast<std::int32_t>(value);
    }
}

const RecordFileSteps& system_record_file_steps() {
    return system_file_write_steps();
}

bool save_records(const RecordTable& records) {
    return save_records_with(records, system_record_file_steps());
}

bool save_records_with(const RecordTable& records, const RecordFileSteps& steps) {
    unsigned char bytes[kFileSize];
    encode(records, bytes);
    return write_file_safely_with(kRecordFile, bytes, kFileSize, steps);
}

void erase_records(RecordTable& records) {
    set_defaults(records);
    save_records(records);
}
