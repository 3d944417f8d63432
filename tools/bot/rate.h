// How forgiving a clear is: the share of randomly perturbed copies that still clear, and
// the narrowest placement window of any press or release in it.
#pragma once

#include <cstdint>
#include <vector>

#include "perturb.h"
#include "stage_run.h"

// The measures of one clear.
struct RateResult {
    int tried = 0;
    int cleared = 0;
    int tightest_window = 0;  // passes at which the tightest edge may fall and still clear
    InputEdge tightest_edge;
    long long passes = 0;  // logic passes run for the measures
};

// The furthest an edge is moved either way when its window is measured.
constexpr int kWindowReach = 10;

// Tries `tries` seeded perturbations of `best` and measures every edge's window. A run
// counts as clearing when it reaches the goal, holding right after its inputs run out.
RateResult rate_clear(StageRun& run, const std::vector<std::uint8_t>& best, int tries,
                      std::uint64_t seed);
