// The runner's trace: one JSON object per pass with the whole game state at its end.
#pragma once

#include <string>
#include <vector>

#include "platform/platform_headless.h"

struct GameState;

// What one pass leaves behind besides the game state.
struct PassReport {
    long long pass = 0;                                 // from 1
    const std::vector<std::string>* started = nullptr;  // sound files started in the pass
    const std::vector<std::string>* halted = nullptr;   // sound files halted in the pass
    DrawStateReport draw{};  // tint and blend in force at the end of the pass
    bool name_entry = false;  // the name screen's state is written too (--name-entry)
};

// Appends the trace line of one pass, with its line end, to out.
void append_trace_line(std::string& out, const PassReport& report, const GameState& game);

// Appends a double in the shortest form that reads back to the same value.
void append_double(std::string& out, double value);
