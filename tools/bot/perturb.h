// Small changes to a run's inputs, as a player's slips would make them: a press or a
// release a few passes early or late, or one held stretch played with another input.
#pragma once

#include <cstdint>
#include <vector>

#include "seeded_random.h"

// Where one key goes down (press) or up (release) in a list of per-pass inputs.
struct InputEdge {
    int pass = 0;          // index of the first pass with the new state
    std::uint8_t key = 0;  // one RunKey bit
    bool press = true;     // down from here on, or up from here on
};

// Every press and release in the inputs, in pass order (a key held from pass 0 counts as
// pressed at 0).
std::vector<InputEdge> input_edges(const std::vector<std::uint8_t>& inputs);

// The inputs with one edge moved by `shift` passes (negative: earlier). The key's held
// stretch grows or shrinks; it never reaches past the neighbouring edges of the same key,
// nor before pass 0 or past the end. False when the move is not possible.
bool shift_edge(std::vector<std::uint8_t>& inputs, const InputEdge& edge, int shift);

// The inputs with the stretch of equal inputs around `pass` replaced by `keys`.
void replace_stretch(std::vector<std::uint8_t>& inputs, int pass, std::uint8_t keys);

// One random perturbation: a press or a release shifted by 1 to 4 passes either way, or one
// stretch changed to another of `actions`. Returns a copy; `kind` names what was done.
std::vector<std::uint8_t> perturb(const std::vector<std::uint8_t>& inputs,
                                  const std::vector<std::uint8_t>& actions, SeededRandom& random,
                                  const char*& kind);
