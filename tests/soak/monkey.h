// The monkey soak's two halves: seeded random input scripts that wander through every
// scene, and the check of each pass of the runner's trace.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "json_reader.h"

namespace monkey {

// A small seeded generator (splitmix64): the same seed gives the same script everywhere.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // A whole number from low to high, both included.
    int between(int low, int high);
    // True with this chance in a hundred.
    bool percent(int chance) { return between(1, 100) <= chance; }

  private:
    std::uint64_t state_;
};

// A runner script of about `passes` passes of random input. The monkey favours what
// reaches deep scenes (running right and jumping, the pause menu, the erase dialog's keys,
// menu decisions) and sometimes starts with one of clear_scripts, which play a stage to
// its goal, so that goals and the stage clear are met too. It never holds Escape.
std::string make_script(Random& random, int passes, const std::vector<std::string>& clear_scripts);

// Empty when every number of one trace line is finite and every index and flag in range;
// otherwise what is wrong.
std::string check_pass(const JsonValue& pass);

}  // namespace monkey
