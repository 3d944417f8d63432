// Replay files beside the records: "replays/stage<n>.replay", and the hash of a stage file
// that ties a replay to the stage it was played on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/record_writer.h"
#include "run/replay.h"

// A byte buffer big enough for any replay file, made once at start-up.
struct ReplayBytes {
    std::vector<unsigned char> bytes = std::vector<unsigned char>(max_replay_bytes());
};

// "replays/stage<n>.replay" into out.
void replay_path(int stage, char* out, std::size_t size);

// The hash of "stage/stage<n>.csv" as bytes; false when the file cannot be read.
bool hash_stage_file(int stage, std::uint64_t& hash);

// The hash of the bytes of any file; false when it cannot be read.
bool hash_file(const char* path, std::uint64_t& hash);

// Writes the replay to its stage's file (making the folder), replacing the old one only by
// a complete new one; through the writer's thread when there is one, in the caller
// otherwise. With a copy path, the same file is written there too (a run waiting to be
// posted). Allocates nothing. False when a file was not written (or, with a writer, not
// handed to it).
bool save_replay(const ReplayHeader& header, const RunInput* inputs, ReplayBytes& scratch,
                 RecordWriter* writer = nullptr, const char* copy_folder = nullptr,
                 const char* copy_path = nullptr);

// Reads and checks a replay file; ReplayError::Missing when there is none.
ReplayCheck load_replay(const char* path, Replay& replay, ReplayBytes& scratch);
