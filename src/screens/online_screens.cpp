#include "screens/online_screens.h"

#include <cstdio>
#include <cstring>

#include "game/game_state.h"
#include "online/board_protocol.h"
#include "screens/name_entry.h"

namespace {

bool valid_stage(int stage) {
    return stage >= 1 && stage <= kBoardStages;
}

// The run the chosen ghost plays on this stage, once the board has named it; 0 for none.
long long wanted_ghost_run(const OnlineState& online, bool ghost_on, int stage) {
    if (!ghost_on || !valid_stage(stage) || online.ghost_source == GhostSource::Own) {
        return 0;
    }
    const BoardLine& board = online.boards[stage - 1];
    if (!board.known) {
        return 0;
    }
    return online.ghost_source == GhostSource::World ? board.world_run : board.above_run;
}

// The first time the stage select is reached with a server and no player, the name screen
// takes over; until it is there, --name registers.
// Once a session: a player who left it without a name plays on unnamed.
void enter_name_entry_when_needed(GameState& game) {
    if (game.online.player != 0 || game.online.name_asked) {
        return;
    }
    game.online.name_asked = true;
    enter_name_entry(game, Scene::StageSelect);
}

// The name screen's name goes to the board; its answer comes back through
// take_online_answers.
void send_entered_name(GameState& game) {
    NameEntry& entry = game.name_entry;
    if (!entry.submitted) {
        return;
    }
    entry.submitted = false;
    if (!ask_registration(game, entry.name)) {
        entry.refusal = NameRefusal::Unreachable;
        return;
    }
    if (game.online.registering) {
        entry.sending = true;
    } else {
        entry.refusal = game.online.name_refusal;
    }
}

// The board's answer to the name screen's name: taken back to the stage select, or refused
// with the reason shown on the screen.
void answer_entered_name(GameState& game, const OnlineAnswer& answer) {
    if (game.scene != Scene::NameEntry) {
        return;
    }
    NameEntry& entry = game.name_entry;
    entry.sending = false;
    if (answer.refusal == NameRefusal::None && answer.player > 0) {
        leave_name_entry(game);
    } else {
        entry.refusal =
            answer.refusal == NameRefusal::None ? NameRefusal::Other : answer.refusal;
    }
}

}  // namespace

void take_online_answers(GameState& game) {
    OnlineState& online = game.online;
    if (online.link == nullptr) {
        return;
    }
    OnlineAnswer answer;
    while (online.link->receive(answer)) {
        if (answer.kind == OnlineAnswer::Kind::Registered) {
            online.registering = false;
            online.name_refusal = answer.refusal;
            if (answer.refusal == NameRefusal::None && answer.player > 0) {
                online.player = answer.player;
                // The board line gains the player's rank when the select asks again.
                online.board_asked_stage = 0;
            }
            answer_entered_name(game, answer);
            continue;
        }
        if (!valid_stage(answer.stage)) {
            continue;
        }
        const int index = answer.stage - 1;
        switch (answer.kind) {
            case OnlineAnswer::Kind::Board:
                // A failed fetch keeps the last line: a slow or absent server blanks nothing.
                if (answer.ok) {
                    online.boards[index] = answer.board;
                    online.boards[index].known = true;
                }
                break;
            case OnlineAnswer::Kind::Ghost:
                // A failed fetch is asked again only when the select is next entered, so that
                // a missing server is not asked every pass.
                if (answer.ok) {
                    online.ghost_ready_run[index] = answer.run;
                }
                break;
            case OnlineAnswer::Kind::Registered:
                break;  // taken below, whatever the stage
            case OnlineAnswer::Kind::Posted:
                if (answer.stage == online.posted_stage && answer.rank > 0) {
                    online.posted_rank = answer.rank;
                }
                break;
        }
    }
}

void ask_online(GameState& game) {
    OnlineState& online = game.online;
    if (online.link == nullptr) {
        return;
    }
    if (game.scene == Scene::NameEntry) {
        send_entered_name(game);
    }
    if (game.scene != Scene::StageSelect) {
        online.on_stage_select = false;
        return;
    }
    const int stage = game.menu.selected_stage;
    if (!online.on_stage_select) {
        online.on_stage_select = true;
        online.board_asked_stage = 0;
        for (long long& run : online.ghost_asked_run) {
            run = 0;
        }
        enter_name_entry_when_needed(game);
    }
    if (!valid_stage(stage)) {
        return;
    }
    if (online.board_asked_stage != stage) {
        OnlineRequest request;
        request.kind = OnlineRequest::Kind::Board;
        request.stage = stage;
        if (online.link->send(request)) {
            online.board_asked_stage = stage;
        }
    }
    const long long run = wanted_ghost_run(online, game.settings.ghost, stage);
    if (run != 0 && run != online.ghost_ready_run[stage - 1] &&
        run != online.ghost_asked_run[stage - 1]) {
        OnlineRequest request;
        request.kind = OnlineRequest::Kind::Ghost;
        request.stage = stage;
        request.run = run;
        if (online.link->send(request)) {
            online.ghost_asked_run[stage - 1] = run;
        }
    }
}

bool ask_registration(GameState& game, const char* name) {
    OnlineState& online = game.online;
    if (online.link == nullptr || online.registering) {
        return false;
    }
    OnlineRequest request;
    request.kind = OnlineRequest::Kind::Register;
    // Cut short, a name would be registered as another than the one typed.
    if (std::strlen(name) >= sizeof request.name) {
        online.name_refusal = NameRefusal::NotValid;
        return true;
    }
    std::snprintf(request.name, sizeof request.name, "%s", name);
    if (!online.link->send(request)) {
        return false;
    }
    online.registering = true;
    online.name_refusal = NameRefusal::None;
    return true;
}

const char* name_refusal_text(const GameState& game) {
    const int refusal = static_cast<int>(game.online.name_refusal);
    if (refusal <= 0 || refusal >= kNameRefusals) {
        return nullptr;
    }
    return texts_of(game.language).name_refusals[refusal];
}

const BoardLine* online_board_line(const GameState& game) {
    const int stage = game.menu.selected_stage;
    if (game.online.link == nullptr || !valid_stage(stage)) {
        return nullptr;
    }
    return &game.online.boards[stage - 1];
}

bool online_ghost_file(const GameState& game, int stage, char* path, int size) {
    const OnlineState& online = game.online;
    if (online.link == nullptr) {
        return false;
    }
    const long long run = wanted_ghost_run(online, game.settings.ghost, stage);
    if (run == 0 || online.ghost_ready_run[stage - 1] != run) {
        return false;
    }
    ghost_cache_path(run, path, size);
    return true;
}

bool online_outbox_copy(GameState& game, int stage, unsigned long long goal_hash, char* path,
                        int size) {
    OnlineState& online = game.online;
    if (online.link == nullptr || online.player == 0 || !valid_stage(stage)) {
        return false;
    }
    char name[48];
    outbox_file_name(stage, goal_hash, name, sizeof name);
    const int wrote =
        std::snprintf(path, static_cast<std::size_t>(size), "%s/%s", kOutboxFolder, name);
    if (wrote < 0 || wrote >= size) {
        return false;
    }
    online.posted_stage = stage;
    online.posted_rank = 0;
    return true;
}

void online_outbox_written(GameState& game) {
    if (game.online.link == nullptr) {
        return;
    }
    OnlineRequest request;
    request.kind = OnlineRequest::Kind::OutboxChanged;
    game.online.link->send(request);
}
