// The bot's clear as a replay in the game's own format, so the runner can check it and the
// game can show it as a ghost.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run/run_state.h"

// Writes the replay of a clear of stage `stage` (whose file hashed to `stage_hash`) played
// from `start` with one input per pass, `goal` being the records after the goal pass. False
// when the file could not be written whole.
bool write_clear_replay(const std::string& path, int stage, std::uint64_t stage_hash,
                        const RunWorld& start, const std::vector<std::uint8_t>& inputs,
                        const RunWorld& goal);
