// Best time and cleared mark of each stage, and their 48-byte file "savedata.dat".
#pragma once

#include <cstdint>

constexpr int STAGE_COUNT = 3;

// Four arrays of three, in this order in memory and in the file; index 0 is stage 1.
struct RecordTable {
    std::int32_t best_tenths[STAGE_COUNT] = {9, 9, 9};
    std::int32_t best_seconds[STAGE_COUNT] = {59, 59, 59};
    std::int32_t best_minutes[STAGE_COUNT] = {99, 99, 99};
    std::int32_t cleared[STAGE_COUNT] = {0, 0, 0};
};

// Defaults, then as many whole little-endian values as "savedata.dat" holds, in file order.
void load_records(RecordTable& records);

// Writes the whole table to "savedata.dat" through a temporary file and a rename, so the
// old file stays whole when anything fails. Returns false when the file was not replaced.
bool save_records(const RecordTable& records);

// Every stage back to 99:59.9 and not cleared, then saved.
void erase_records(RecordTable& records);
