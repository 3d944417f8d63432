#include "search.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>

#include "seeded_random.h"

namespace {

// The widest beam a round keeps: a layer then holds about 30,000 states of a few kilobytes.
constexpr int kWidestBeam = 4096;

// One kept state of a layer, and how it was reached.
struct BeamState {
    RunWorld state;
    int link = -1;  // index into the links, -1 at the start
};

// A step of the path to a state: the layer it came from and the input held.
struct Link {
    int parent = -1;
    std::uint8_t keys = 0;
    int passes = 0;
};

// A candidate of the next layer before the cut.
struct Candidate {
    double score = 0.0;
    std::uint64_t tie = 0;
    std::size_t index = 0;
};

// How far on a state is: the hero's place, plus the speed that carries it on, since the
// hero runs at most 3 faster than the scroll. Hit points count, since a hit also slows.
double progress_score(const PlayState& play) {
    return play.hero_x + 40.0 * play.scroll_speed + 60.0 * play.hp;
}

// States this close are the same for the search; only the best of them is kept.
std::uint64_t likeness_key(const RunWorld& snapshot) {
    const PlayState& p = snapshot.play;
    int alive = 0;
    for (int slot = 0; slot < PENGUIN_SLOTS; ++slot) {
        alive += snapshot.penguins.alive[slot];
    }
    std::uint64_t key = static_cast<std::uint64_t>(static_cast<long long>(p.hero_x / 2.0));
    key = key * 131 + static_cast<std::uint64_t>(static_cast<long long>(p.hero_y / 4.0) + 64);
    key = key * 67 + static_cast<std::uint64_t>(static_cast<long long>(p.hero_vy) + 32);
    key =
        key * 257 + static_cast<std::uint64_t>(static_cast<long long>(p.scroll_speed * 10.0) + 64);
    key = key * 7 + static_cast<std::uint64_t>(p.hp);
    key = key * 31 + static_cast<std::uint64_t>(alive);
    key = key * 3 + (p.attacking ? 1 : 0) + (p.on_ground != 0 ? 2 : 0);
    return key;
}

// The per-pass inputs from the hand-over along the links to `link`, then the last segment.
std::vector<std::uint8_t> path_inputs(const std::vector<Link>& links, int link, int last_passes,
                                      std::uint8_t last_keys) {
    std::vector<std::uint8_t> inputs;
    std::vector<int> chain;
    for (int at = link; at >= 0; at = links[static_cast<std::size_t>(at)].parent) {
        chain.push_back(at);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Link& step = links[static_cast<std::size_t>(*it)];
        inputs.insert(inputs.end(), static_cast<std::size_t>(step.passes), step.keys);
    }
    inputs.insert(inputs.end(), static_cast<std::size_t>(last_passes), last_keys);
    return inputs;
}

// Fewer passes first; at equal passes, more hit points left.
bool better_clear(const FoundClear& a, const FoundClear& b) {
    if (a.inputs.size() != b.inputs.size()) {
        return a.inputs.size() < b.inputs.size();
    }
    return a.hp > b.hp;
}

// One beam search of this width and segment length. Returns false when the budget ran out
// before it ended.
bool run_round(StageRun& run, int width, int segment, SeededRandom& random, long long budget,
               long long& spent, bool& found, FoundClear& clear) {
    const std::vector<std::uint8_t>& actions = search_actions();
    std::vector<BeamState> layer(1);
    layer[0].state = run.start();
    std::vector<Link> links;
    std::vector<BeamState> next;
    std::vector<Candidate> ranked;
    std::unordered_set<std::uint64_t> seen;
    // No clear takes more than ten minutes of clock.
    const int max_layers = 36000 / segment;
    for (int depth = 0; depth < max_layers && !layer.empty(); ++depth) {
        next.clear();
        ranked.clear();
        bool goal_in_layer = false;
        for (const BeamState& from : layer) {
            for (std::uint8_t keys : actions) {
                if (spent + segment > budget) {
                    return false;
                }
                BeamState child;
                child.state = from.state;
                int played = 0;
                const RunEnd end = run.play(child.state, keys, segment, played);
                spent += played;
                if (end == RunEnd::Lost) {
                    continue;
                }
                if (end == RunEnd::Goal) {
                    FoundClear candidate;
                    candidate.inputs = path_inputs(links, from.link, played, keys);
                    candidate.hp = child.state.play.hp;
                    candidate.goal_play = child.state.play;
                    if (!found || better_clear(candidate, clear)) {
                        clear = candidate;
                        found = true;
                    }
                    goal_in_layer = true;
                    continue;
                }
                links.push_back(Link{from.link, keys, played});
                child.link = static_cast<int>(links.size()) - 1;
                ranked.push_back(
                    Candidate{progress_score(child.state.play), random.next(), next.size()});
                next.push_back(child);
            }
        }
        if (goal_in_layer) {
            // Every later layer ends later.
            return true;
        }
        std::sort(ranked.begin(), ranked.end(), [](const Candidate& a, const Candidate& b) {
            if (a.score != b.score) {
                return a.score > b.score;
            }
            return a.tie < b.tie;
        });
        seen.clear();
        layer.clear();
        for (const Candidate& c : ranked) {
            if (static_cast<int>(layer.size()) >= width) {
                break;
            }
            if (seen.insert(likeness_key(next[c.index].state)).second) {
                layer.push_back(next[c.index]);
            }
        }
    }
    return true;
}

}  // namespace

const std::vector<std::uint8_t>& search_actions() {
    static const std::vector<std::uint8_t> actions = {
        RunKey::Right,
        RunKey::Right | RunKey::Jump,
        RunKey::Right | RunKey::Charge,
        RunKey::Right | RunKey::Jump | RunKey::Charge,
        0,
        RunKey::Left,
        RunKey::Jump,
    };
    return actions;
}

SearchResult search_fastest_clear(StageRun& run, const SearchOptions& options) {
    SearchResult result;
    SeededRandom random(options.seed);
    // Segment lengths take turns, so rounds differ in where they can change the input.
    const int segments[] = {5, 4, 6, 3};
    int width = std::max(1, options.first_width);
    for (int round = 0;; ++round) {
        bool found = false;
        FoundClear clear;
        const int segment = segments[round % 4];
        const bool ended = run_round(run, width, segment, random, options.pass_budget,
                                     result.passes_searched, found, clear);
        if (found && (!result.found || better_clear(clear, result.best))) {
            result.best = clear;
            result.found = true;
        }
        if (!ended) {
            break;
        }
        ++result.rounds;
        // Wider beams outgrow the memory of a small machine; past the cap the rounds differ
        // only in their segment length and their ties.
        width = std::min(width * 2, kWidestBeam);
    }
    return result;
}
