// Beam search for the fastest clear of a stage: every layer tries each held input for one
// segment of passes from every kept state, and keeps the states furthest on.
#pragma once

#include <cstdint>
#include <vector>

#include "stage_run.h"

// What the search may spend and how it explores.
struct SearchOptions {
    long long pass_budget = 0;  // logic passes over all rounds; never exceeded
    std::uint64_t seed = 1;     // breaks ties between equally good states
    int first_width = 16;       // states kept per layer in the first round; doubles each round
};

// A clear: the input of every Run pass up to the goal pass, and how it ended.
struct FoundClear {
    std::vector<std::uint8_t> inputs;  // one entry per Run pass, the goal pass last
    int hp = 0;                        // hit points left at the goal
    PlayState goal_play;               // the play state after the goal pass
};

// The outcome of a whole search.
struct SearchResult {
    bool found = false;
    FoundClear best;
    long long passes_searched = 0;
    int rounds = 0;  // rounds run to their end
};

// The inputs the search holds, one per segment.
const std::vector<std::uint8_t>& search_actions();

// Searches with widening beams until the budget would run out, keeping the fastest clear
// (fewest passes, then most hit points).
SearchResult search_fastest_clear(StageRun& run, const SearchOptions& options);
