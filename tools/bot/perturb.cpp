/*
 * Makes small random changes to a list of inputs, which holds one byte per pass with one bit per
 * key. The list is first reduced to the passes where a key goes down or up; then either one such
 * change is moved a few passes or a whole stretch of equal bytes gets other keys. The work is done
 * on a copy whose length never changes, and the caller is told which kind of change was made. All
 * randomness comes from the generator passed in, so the order of the draws is part of the result.
 */
#include "perturb.h"

#include <cstddef>

// Keys count as released before the first pass, so a key held at pass 0 gives a press there, while
// one still held at the end gives no release. The inputs 0, 1, 1, 0 give a press at pass 1 and a
// release at pass 3. Edges come out by pass, then from the lowest bit up.
std::vector<InputEdge> input_edges(const std::vector<std::uint8_t>& inputs) {
    std::vector<InputEdge> edges;
    std::uint8_t before = 0;
    for (std::size_t pass = 0; pass < inputs.size(); ++pass) {
        const std::uint8_t now = inputs[pass];
        for (int bit = 0; bit < 8; ++bit) {
            const auto key = static_cast<std::uint8_t>(1 << bit);
            if ((now & key) != (before & key)) {
                edges.push_back(InputEdge{static_cast<int>(pass), key, (now & key) != 0});
            }
        }
        before = now;
    }
    return edges;
}

// Moves one change of one key, later for a positive shift, and leaves the other keys' bits alone.
// False means the list is untouched; a shift of 0 succeeds without doing anything.
bool shift_edge(std::vector<std::uint8_t>& inputs, const InputEdge& edge, int shift) {
    const int size = static_cast<int>(inputs.size());
    if (shift == 0 || edge.pass < 0 || edge.pass > size) {
        return shift == 0;
    }
    const auto held = [&](int pass) {
        return (inputs[static_cast<std::size_t>(pass)] & edge.key) != 0;
    };
    // The stretch the edge may move within: up to the key's previous and next changes.
    int low = edge.pass - 1;
    while (low > 0 && held(low - 1) == held(edge.pass - 1)) {
        --low;
    }
    int high = edge.pass;
    while (high < size - 1 && held(high + 1) == held(edge.pass)) {
        ++high;
    }
    // With the key's bits 0, 0, 0, 1, 1, 0 and the press at pass 3, low is 0 and high is 4, so
    // targets 1 to 4 are allowed. Target 0 would remove the released stretch and target 5 the held
    // one.
    const int target = edge.pass + shift;
    // The moved edge must leave at least one pass of each side, and stay inside the list.
    if (edge.pass == 0 || target <= low || target > high || target < 1 || target >= size) {
        return false;
    }
    const bool state_after = edge.press;
    // Moving earlier spreads the state after the edge back over the passes in between; moving
    // later spreads the state before it forward.
    if (shift < 0) {
        for (int pass = target; pass < edge.pass; ++pass) {
            auto& value = inputs[static_cast<std::size_t>(pass)];
            value = static_cast<std::uint8_t>(state_after ? value | edge.key : value & ~edge.key);
        }
    } else {
        for (int pass = edge.pass; pass < target; ++pass) {
            auto& value = inputs[static_cast<std::size_t>(pass)];
            value = static_cast<std::uint8_t>(state_after ? value & ~edge.key : value | edge.key);
        }
    }
    return true;
}

// Compares whole bytes, so a stretch ends as soon as any key changes. Pass 3 of 1, 1, 2, 2, 2, 1
// with keys 0 gives 1, 1, 0, 0, 0, 1. A pass outside the list changes nothing.
void replace_stretch(std::vector<std::uint8_t>& inputs, int pass, std::uint8_t keys) {
    const int size = static_cast<int>(inputs.size());
    if (pass < 0 || pass >= size) {
        return;
    }
    const std::uint8_t old = inputs[static_cast<std::size_t>(pass)];
    int first = pass;
    while (first > 0 && inputs[static_cast<std::size_t>(first - 1)] == old) {
        --first;
    }
    int last = pass;
    while (last < size - 1 && inputs[static_cast<std::size_t>(last + 1)] == old) {
        ++last;
    }
    for (int at = first; at <= last; ++at) {
        inputs[static_cast<std::size_t>(at)] = keys;
    }
}

std::vector<std::uint8_t> perturb(const std::vector<std::uint8_t>& inputs,
                                  const std::vector<std::uint8_t>& actions, SeededRandom& random,
                                  const char*& kind) {
    std::vector<std::uint8_t> changed = inputs;
    // Found once for all attempts, which holds because a refused shift leaves the copy as it was.
    const std::vector<InputEdge> edges = input_edges(inputs);
    // A few draws until one applies; a list without edges can only change a stretch.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // 0 moves a press, 1 a release and 2 changes a stretch.
        const int choice = random.below(3);
        if (choice < 2 && !edges.empty()) {
            std::vector<InputEdge> wanted;
            for (const InputEdge& edge : edges) {
                if (edge.press == (choice == 0)) {
                    wanted.push_back(edge);
                }
            }
            // Also keeps the draw below from being asked to choose among zero edges.
            if (wanted.empty()) {
                continue;
            }
            const InputEdge& edge =
                wanted[static_cast<std::size_t>(random.below(static_cast<int>(wanted.size())))];
            // One to four passes, in either direction.
            const int size = 1 + random.below(4);
            const int shift = random.below(2) == 0 ? -size : size;
            if (shift_edge(changed, edge, shift)) {
                kind = choice == 0 ? "press shifted" : "release shifted";
                return changed;
            }
            continue;
        }
        if (inputs.empty() || actions.size() < 2) {
            break;
        }
        const int pass = random.below(static_cast<int>(inputs.size()));
        std::uint8_t keys =
            actions[static_cast<std::size_t>(random.below(static_cast<int>(actions.size())))];
        // The same keys again would change nothing, so this attempt is spent and another draw
        // follows.
        if (keys == inputs[static_cast<std::size_t>(pass)]) {
            continue;
        }
        replace_stretch(changed, pass, keys);
        kind = "stretch changed";
        return changed;
    }
    // Reached after 16 failed attempts or the break above; the copy still equals the inputs, as
    // every change that applied has already returned.
    kind = "unchanged";
    return changed;
}
