// The perturbation rules: where the edges of a run's inputs are, how far an edge may move,
// and what a changed stretch covers.
#include "perturb.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "search.h"
#include "stage_run.h"

namespace {

constexpr std::uint8_t R = RunKey::Right;
constexpr std::uint8_t RZ = RunKey::Right | RunKey::Jump;
constexpr std::uint8_t Z = RunKey::Jump;

// Inputs from runs of (count, keys).
std::vector<std::uint8_t> runs(std::initializer_list<std::pair<int, std::uint8_t>> parts) {
    // A count must not be negative, since the cast to size_t would turn it into a huge length.
    std::vector<std::uint8_t> inputs;
    for (const auto& part : parts) {
        inputs.insert(inputs.end(), static_cast<std::size_t>(part.first), part.second);
    }
    return inputs;
}

TEST(InputEdges, ListsEveryPressAndReleaseOfEachKeyInPassOrder) {
    // The passes hold R R R RZ RZ Z Z 0, numbered 0 to 7. An edge carries the first pass of the
    // new state, so a release names the first pass without the key, and the keys count as up
    // before pass 0.
    const std::vector<InputEdge> edges = input_edges(runs({{3, R}, {2, RZ}, {2, Z}, {1, 0}}));
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(edges[0].pass, 0);  // right held from the start
    EXPECT_EQ(edges[0].key, R);
    EXPECT_TRUE(edges[0].press);
    EXPECT_EQ(edges[1].pass, 3);
    EXPECT_EQ(edges[1].key, Z);
    EXPECT_TRUE(edges[1].press);
    EXPECT_EQ(edges[2].pass, 5);
    EXPECT_EQ(edges[2].key, R);
    EXPECT_FALSE(edges[2].press);
    EXPECT_EQ(edges[3].pass, 7);
    EXPECT_EQ(edges[3].key, Z);
    EXPECT_FALSE(edges[3].press);
}

TEST(ShiftEdge, MovesOnePressOrReleaseAndNothingElse) {
    // Right held throughout, Z pressed at 4 and released at 8.
    const std::vector<std::uint8_t> base = runs({{4, R}, {4, RZ}, {4, R}});
    const InputEdge press{4, Z, true};
    const InputEdge release{8, Z, false};
    struct Case {
        const char* name;
        InputEdge edge;
        int shift;
        bool possible;
        std::vector<std::uint8_t> expected;
    };
    // Z is down in passes 4 to 7. Moving the press by -2 holds it from 2 to 7, six passes. The
    // refused rows mark the limits: a press at 8 or a release at 4 would leave no hold, a press
    // may not reach pass 0, and a release at 12 would lie past the last pass, 11.
    const std::vector<Case> cases = {
        {"press earlier", press, -2, true, runs({{2, R}, {6, RZ}, {4, R}})},
        {"press later", press, 3, true, runs({{7, R}, {1, RZ}, {4, R}})},
        {"release earlier", release, -3, true, runs({{4, R}, {1, RZ}, {7, R}})},
        {"release later", release, 2, true, runs({{4, R}, {6, RZ}, {2, R}})},
        {"press onto its release", press, 4, false, base},
        {"release onto its press", release, -4, false, base},
        {"press back to pass 0", press, -4, false, base},
        {"release past the end", release, 4, false, base},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> inputs = base;
        EXPECT_EQ(shift_edge(inputs, c.edge, c.shift), c.possible) << c.name;
        // Refused cases expect base, so a failed shift must leave the inputs untouched.
        EXPECT_EQ(inputs, c.expected) << c.name;
    }
}

TEST(ShiftEdge, StopsAtTheSameKeysNeighbouringHold) {
    // Two taps of Z; the first release may not run into the second press.
    const std::vector<std::uint8_t> base = runs({{2, R}, {2, RZ}, {2, R}, {2, RZ}, {2, R}});
    std::vector<std::uint8_t> inputs = base;
    // Z is down in passes 2 to 3 and 6 to 7. A release at 5 still leaves one pass between the
    // taps; at 6 the two holds would merge into one.
    EXPECT_TRUE(shift_edge(inputs, InputEdge{4, Z, false}, 1));
    inputs = base;
    EXPECT_FALSE(shift_edge(inputs, InputEdge{4, Z, false}, 2));
    EXPECT_EQ(inputs, base);
}

TEST(ReplaceStretch, ChangesTheWholeRunOfEqualInputsAroundThePass) {
    std::vector<std::uint8_t> inputs = runs({{3, R}, {4, RZ}, {3, R}});
    // Pass 5 lies inside the RZ stretch of passes 3 to 6, so all four become 0 while the R passes
    // on both sides stay.
    replace_stretch(inputs, 5, 0);
    EXPECT_EQ(inputs, runs({{3, R}, {4, 0}, {3, R}}));
}

TEST(Perturb, EveryChangeIsOneOfTheThreeKindsAndTheSeedRepeatsThem) {
    const std::vector<std::uint8_t> best = runs({{20, R}, {10, RZ}, {20, R}, {2, RZ}, {30, R}});
    // Both generators start from one seed and advance together, so each attempt compares the same
    // point of two equal sequences.
    SeededRandom first(42);
    SeededRandom second(42);
    std::set<std::string> kinds;
    for (int attempt = 0; attempt < 200; ++attempt) {
        const char* kind = "";
        const char* again = "";
        const std::vector<std::uint8_t> changed = perturb(best, search_actions(), first, kind);
        EXPECT_EQ(changed, perturb(best, search_actions(), second, again));
        EXPECT_EQ(changed.size(), best.size());
        kinds.insert(kind);
        int differing = 0;
        for (std::size_t pass = 0; pass < best.size(); ++pass) {
            differing += changed[pass] != best[pass] ? 1 : 0;
        }
        const std::string name = kind;
        if (name == "press shifted" || name == "release shifted") {
            EXPECT_GE(differing, 1);
            // Moving an edge by n passes flips its key in exactly n passes, so this count is the
            // distance moved.
            EXPECT_LE(differing, 4);
        } else {
            EXPECT_EQ(name, "stretch changed");
            // No upper bound here, because a whole stretch changes at once, up to 30 passes in
            // this run.
            EXPECT_GE(differing, 1);
        }
    }
    // The 200 attempts must produce each kind at least once; the fixed seed makes that outcome
    // repeatable.
    EXPECT_EQ(kinds,
              (std::set<std::string>{"press shifted", "release shifted", "stretch changed"}));
}

}  // namespace
