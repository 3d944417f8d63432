// The outbox and the refused folder in the save folder, as every transport handles them:
// the runs waiting to be posted, read whole, and a run the board will never take moved
// aside with its reason. Called off the game's pass (a sender's thread, or between passes).
#pragma once

#include <string>
#include <vector>

// The names of the runs in the outbox, oldest first (their names sort by stage and hash,
// the same order on every look).
std::vector<std::string> outbox_runs();

// The bytes of the file at path; false when it cannot be read.
bool read_whole_file(const std::string& path, std::string& bytes);
// Replaces the file at path with bytes, safely; false when it was not replaced.
bool write_whole_file(const std::string& path, const std::string& bytes);

// Where a refused run goes, with its reason in a file beside it.
struct RefusedRun {
    std::string outbox_path;  // where it was
    std::string path;         // where it is now
    std::string reason_path;
};
// Keeps a run the board will never take for the player to look at, with why beside it.
RefusedRun move_aside(const std::string& name, const std::string& reason);
