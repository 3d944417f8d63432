#include "rate.h"

#include <cstddef>

#include "search.h"

namespace {

// Passes of right held after a perturbed list runs out: a late clear still counts.
constexpr int kTailPasses = 600;

// The states before every pass of the best clear, so a changed run starts where it first
// differs instead of from the hand-over.
class PassStates {
  public:
    PassStates(StageRun& run, const std::vector<std::uint8_t>& inputs) {
        RunWorld state = run.start();
        states_.reserve(inputs.size());
        int played = 0;
        for (std::uint8_t keys : inputs) {
            states_.push_back(state);
            run.play(state, keys, 1, played);
        }
    }
    const RunWorld& before(std::size_t pass) const { return states_[pass]; }

  private:
    std::vector<RunWorld> states_;
};

// Whether the changed inputs still reach the goal, played from the first pass they differ.
bool clears(StageRun& run, const PassStates& states, const std::vector<std::uint8_t>& best,
            const std::vector<std::uint8_t>& changed) {
    std::size_t first = 0;
    while (first < best.size() && first < changed.size() && best[first] == changed[first]) {
        ++first;
    }
    if (first >= best.size()) {
        return true;
    }
    const std::vector<std::uint8_t> rest(changed.begin() + static_cast<std::ptrdiff_t>(first),
                                         changed.end());
    return run.play_to_goal(states.before(first), rest, kTailPasses) > 0;
}

// How many placements of the edge clear: the edge itself, then each step away from it
// either way until one fails or the edge cannot move further.
int edge_window(StageRun& run, const PassStates& states, const std::vector<std::uint8_t>& best,
                const InputEdge& edge) {
    int window = 1;
    for (int direction : {-1, 1}) {
        for (int reach = 1; reach <= kWindowReach; ++reach) {
            std::vector<std::uint8_t> moved = best;
            if (!shift_edge(moved, edge, direction * reach) || !clears(run, states, best, moved)) {
                break;
            }
            ++window;
        }
    }
    return window;
}

}  // namespace

RateResult rate_clear(StageRun& run, const std::vector<std::uint8_t>& best, int tries,
                      std::uint64_t seed) {
    RateResult result;
    const long long passes_before = run.passes_run();
    const PassStates states(run, best);
    SeededRandom random(seed);
    for (int attempt = 0; attempt < tries; ++attempt) {
        const char* kind = "";
        const std::vector<std::uint8_t> changed = perturb(best, search_actions(), random, kind);
        ++result.tried;
        if (clears(run, states, best, changed)) {
            ++result.cleared;
        }
    }
    result.tightest_window = kWindowReach * 2 + 1;
    for (const InputEdge& edge : input_edges(best)) {
        if (edge.pass == 0) {
            continue;
        }
        const int window = edge_window(run, states, best, edge);
        if (window < result.tightest_window) {
            result.tightest_window = window;
            result.tightest_edge = edge;
        }
    }
    result.passes = run.passes_run() - passes_before;
    return result;
}
