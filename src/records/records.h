// Best time and cleared mark of each stage, and their 48-byte file "savedata.dat".
#pragma once

#include <cstdint>

#include "platform/common/safe_write.h"

// The file of the best times, in the save folder.
constexpr const char* kRecordFile = "savedata.dat";

constexpr int STAGE_COUNT = 3;

// Four arrays of three, in this order in memory and in the file; index 0 is stage 1.
struct RecordTable {
    std::int32_t best_tenths[STAGE_COUNT] = {9, 9, 9};
    std::int32_t best_seconds[STAGE_COUNT] = {59, 59, 59};
    std::int32_t best_minutes[STAGE_COUNT] = {99, 99, 99};
    std::int32_t cleared[STAGE_COUNT] = {0, 0, 0};
};

// Defaults, then as many whole little-endian values as "savedata.dat" holds, in file order.
// Anything but a regular file (or a link to one) counts as missing.
void load_records(RecordTable& records);

// The file-system calls of a save, replaceable so that a test can make any one of them fail.
using RecordFileSteps = FileWriteSteps;

// The real calls: open(2), write(2), fsync(2), rename(2).
const RecordFileSteps& system_record_file_steps();

// Writes the whole table to "savedata.dat" as write_file_safely writes a file, so the old
// file stays whole when anything fails. Returns false when the file was not replaced.
// Touches nothing but the files, so it can run on any thread.
bool save_records(const RecordTable& records);

// save_records through the given calls.
bool save_records_with(const RecordTable& records, const RecordFileSteps& steps);

// Every stage back to 99:59.9 and not cleared, then saved.
void erase_records(RecordTable& records);
