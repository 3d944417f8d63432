// noruporan-sim --replay: plays a replay on the run's logic from the countdown's hand-over
// and tells whether it reproduces the run it was made from.
#pragma once

#include <string>

// Exit statuses of a replay check.
constexpr int kReplayReproduces = 0;
constexpr int kReplayDiffers = 1;
constexpr int kReplayRefused = 2;

// Checks the replay at path against the stage file in the current folder, printing the
// clear time and whether the goal state matches; with a trail path, writes the state trail
// of every pass there. Returns one of the statuses above.
int check_replay(const std::string& path, const std::string& trail_path);
