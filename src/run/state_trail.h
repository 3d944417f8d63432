// A run's state pass by pass as a list of hashes: the whole state's hash and, to say what
// differs, a hash of each part. Written beside a replay to catch any change in how the game
// plays; stored as text, each line holding only the parts that changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run/run_state.h"

// The state after one pass.
struct TrailPass {
    int pass = 0;  // from 1
    std::uint64_t whole = 0;
    std::uint32_t parts[kRunStatePartCount] = {};
};

// The hashes of a state after pass `pass`.
TrailPass trail_pass(int pass, const PlayState& play, const PenguinTable& penguins,
                     const EffectTable& effects);

// The first lines of a trail file: its mark and the names of the parts, in order.
std::string trail_header();

// One pass's line: "PASS WHOLE INDEX=HASH...", every part on the first line, afterwards
// only the parts that differ from the previous pass.
void append_trail_line(std::string& out, const TrailPass& current, const TrailPass* previous);

// Reads a whole trail file; false with the reason when it is not one of this game's trails
// (a different list of parts means the state's fields changed).
bool parse_trail(const std::string& text, std::vector<TrailPass>& passes, std::string& error);

// "" when the two are the same; otherwise which pass and which parts differ.
std::string describe_trail_difference(const TrailPass& expected, const TrailPass& actual);
