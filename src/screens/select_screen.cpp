#include "screens/select_screen.h"

#include <cmath>

#include "platform/platform.h"

namespace {

// In the open sky right of the cannon, clear of the icons, the marks and the key hints.
constexpr int kGhostLineX = 490;
constexpr int kGhostLineY = 300;

// The other players' ghosts have longer names; their line starts further left.
constexpr int kOnlineGhostLineX = 430;
// The board's lines, under the best time.
constexpr int kBoardLineX = 230;
constexpr int kBoardWorldY = 104;
constexpr int kBoardRankY = 122;

constexpr const char* kLabels[STAGE_COUNT] = {"1-1", "1-2", "1-3"};

// The world's best with its holder, and the player's place, each only once known.
void draw_board_line(const Assets& assets, const BoardLine& board, const Texts& texts) {
    if (!board.known) {
        return;
    }
    if (board.world_tenths >= 0) {
        const int tenths = board.world_tenths;
        PrintText(kBoardLineX, kBoardWorldY, assets.gray, texts.board_world, tenths / 600,
                  tenths / 10 % 60, tenths % 10, board.world_name);
    }
    if (board.own_rank > 0) {
        PrintText(kBoardLineX, kBoardRankY, assets.gray, texts.board_rank, board.own_rank);
    }
}

// Left edge of stage n's label and cleared mark; its icon's centre is 30 pixels further.
int column_x(int stage_index) {
    return 90 + 200 * stage_index;
}

bool all_cleared(const RecordTable& records) {
    for (int i = 0; i < STAGE_COUNT; ++i) {
        if (records.cleared[i] != 1) {
            return false;
        }
    }
    return true;
}

}  // namespace

GhostLine ghost_line(const Settings& settings, GhostSource source) {
    if (!settings.ghost) {
        return GhostLine::Off;
    }
    switch (source) {
        case GhostSource::World:
            return GhostLine::World;
        case GhostSource::AboveMe:
            return GhostLine::AboveMe;
        case GhostSource::Own:
            break;
    }
    return GhostLine::On;
}

void draw_select_screen(const Assets& assets, const MenuState& menu, const RecordTable& records,
                        AllClearLine all_clear_line, GhostLine ghost, Language language,
                        const BoardLine* board) {
    const Texts& texts = texts_of(language);
    DrawImageAt(0, 0,
                language == Language::English ? assets.img_select_back_en : assets.img_select_back);

    const int stage = menu.selected_stage;
    if (stage >= 1 && stage <= STAGE_COUNT) {
        const int i = stage - 1;
        PrintText(230, 80, assets.gray, "%s %d:%d.%d", texts.clear_time, records.best_minutes[i],
                  records.best_seconds[i], records.best_tenths[i]);
        if (board != nullptr) {
            draw_board_line(assets, *board, texts);
        }
    }

    for (int i = 0; i < STAGE_COUNT; ++i) {
        if (records.cleared[i] == 1) {
            PrintText(column_x(i), 250, assets.gray, "%s", texts.cleared);
        }
    }

    if (all_clear_line == AllClearLine::On && all_cleared(records)) {
        PrintText(150, 280, assets.gray, "%s", texts.all_cleared);
    }

    for (int i = 0; i < STAGE_COUNT; ++i) {
        DrawImagePivotXY(column_x(i) + 30, 200, 50, 40, 0.8, 0.8, 0.0, assets.img_stage_icon);
    }

    for (int i = 0; i < STAGE_COUNT; ++i) {
        PrintTextWithFont(column_x(i), 180, assets.white, assets.font_label, "%s", kLabels[i]);
    }

    // The barrel aims from its pivot at the point 0.8 pixels right of the pointer and 170
    // pixels up; the terms are kept as they are so the angle comes out bit for bit the same.
    const double angle = std::atan2(-170, (stage - 1) * 200 + 120 - 75 + 0.8);
    DrawImagePivot(75, 410, 0, 16, 1.0, angle, assets.img_barrel);
    // The body covers the barrel's base.
    DrawImagePivotXY(20, 380, 0, 0, 1.0, 1.0, 0.0, assets.img_cannon);

    DrawImagePivot(stage * 200 - 80, 200, 32, 32, 0.8, 0.0, assets.img_pointer);

    const char* ghost_text = ghost == GhostLine::On        ? texts.ghost_on
                             : ghost == GhostLine::World   ? texts.ghost_world
                             : ghost == GhostLine::AboveMe ? texts.ghost_above
                                                           : nullptr;
    if (ghost_text != nullptr) {
        PrintText(ghost == GhostLine::On ? kGhostLineX : kOnlineGhostLineX, kGhostLineY,
                  assets.gray, "%s", ghost_text);
    }
}
