// What the game knows of the board, owned by the main loop beside the rest of its state.
// Everything here changes only at the two points of a pass that speak to the link (the
// answers taken before the scene step, the requests made after it), so that the runner,
// which settles the link between passes, gets the same passes on every run.
#pragma once

#include "online/online_messages.h"

// Whose run the ghost plays while it is on.
enum class GhostSource : int { Own = 0, World = 1, AboveMe = 2 };

struct OnlineState {
    // Null when no server is set: then nothing here is read and the game is the offline one.
    OnlineLink* link = nullptr;
    long long player = 0;  // 0 until a player is registered (the board line is still shown)
    BoardLine boards[kBoardStages];
    int board_asked_stage = 0;  // the stage asked for since the stage select was entered
    bool on_stage_select = false;
    GhostSource ghost_source = GhostSource::Own;
    long long ghost_asked_run[kBoardStages] = {};
    long long ghost_ready_run[kBoardStages] = {};  // cached and ready to race
    // The name screen's registration: sent and not yet answered, and the board's refusal
    // of the last name (None while there is none to show).
    bool registering = false;
    bool name_asked = false;  // the name screen was shown this session
    NameRefusal name_refusal = NameRefusal::None;
    // The run saved at the last goal, waiting for the board's answer on the stage clear.
    int posted_stage = 0;
    int posted_rank = 0;  // 0 until the answer comes
};

// "ghosts/run<id>.replay": a fetched run, kept in the save folder.
constexpr const char* kGhostFolder = "ghosts";
// The runs waiting to be posted, and those the board refused for good.
constexpr const char* kOutboxFolder = "outbox";
constexpr const char* kRefusedFolder = "refused";
void ghost_cache_path(long long run, char* out, int size);
