// Plays every stored run again with this build's run step: the runs that no longer reproduce
// (the game's rules or a stage file changed since) are taken off the board, kept and marked.
#pragma once

#include <cstdio>

#include "server/board_api.h"
#include "server/store.h"

struct ReverifyCounts {
    int checked = 0;
    int reproduce = 0;
    int withdrawn = 0;
};

// One line on `log` for each run taken off.
ReverifyCounts reverify_runs(Store& store, const BoardStages& stages, std::FILE* log);
