// The 3-2-1 count before a run: the freshly loaded stage stands still, the speed-zone guides
// slide in and fade, and the run starts on the last frame.
#include "game/game_state.h"
#include "platform/platform.h"
#include "run/play_state.h"
#include "screens/run_display.h"
#include "screens/run_replays.h"
#include "screens/screens.h"
#include "screens/world_draw.h"
#include "world/geometry.h"

namespace {

constexpr int kGuidesRestFrom = 30;
constexpr int kEndAfter = kCountdownPasses - 1;  // the last pass shows no number

const char* const kSlowColumn[] = {"速", "度", "Ｄ", "Ｏ", "Ｗ", "Ｎ"};
const char* const kFastColumn[] = {"速", "度", "Ｕ", "Ｐ"};

// A guide: a full-height line and, beside it, a column of single characters.
template <int N>
void draw_guide(int line_x, int text_x, const char* const (&column)[N], Color blue) {
    DrawSegment(line_x, 0, line_x, SCREEN_HEIGHT, blue);
    for (int i = 0; i < N; ++i) {
        PutText(text_x, 200 + 20 * i, column[i], blue);
    }
}

// The left guide marks where the scroll slows down, the right one where it speeds up.
void draw_guides(int t) {
    const Color blue = MakeColor(0, 0, 255);
    if (t < kGuidesRestFrom) {
        draw_guide(20 + 4 * t, 4 * t, kSlowColumn, blue);
        draw_guide(10 * (64 - t), 10 * (64 - t), kFastColumn, blue);
        return;
    }
    // SetBlend clamps the value: opaque up to frame 120, gone from frame 146.
    SetBlend(1, 1455 - 10 * t);
    draw_guide(150, 130, kSlowColumn, blue);
    draw_guide(320, 322, kFastColumn, blue);
    SetBlend(0, 0);
}

void draw_number(int t, int font) {
    if (t < 60) {
        PrintTextWithFont(270, 140, MakeColor(255, 10, 0), font, "3");
    } else if (t < 120) {
        PrintTextWithFont(270, 140, MakeColor(200, 200, 0), font, "2");
    } else if (t <= kEndAfter) {
        PrintTextWithFont(270, 140, MakeColor(100, 200, 200), font, "1");
    }
}

}  // namespace

void step_countdown(GameState& game) {
    PlayState& play = game.play;
    const Assets& assets = game.assets;

    int& timer = countdown_timer(play);
    timer += 1;
    const int t = timer;

    // The frozen world: one background copy, the blocks and the hero in its plain look.
    draw_background_single(assets, play.scroll_x);
    draw_blocks(assets, game.tile_map, play.scroll_x);
    draw_ghost(game.ghost, play.scroll_x, assets.img_hero);
    draw_hero_normal(play, hero_screen_x(play), assets);

    PrintTextWithFont(480, 50, MakeColor(255, 100, 0), assets.font_hud, "0km/h");
    draw_hp_icons(play, assets);
    draw_race_clock(play, assets);

    draw_guides(t);
    draw_number(t, assets.font_count);

    if (t == 1 || t == 60 || t == 120) {
        StartSound(assets.snd_count, kSoundOnce);
    }

    if (t > kEndAfter) {
        StartSound(assets.snd_go, kSoundOnce);
        timer = 0;
        game.scene = Scene::Run;
        start_run_recording(game);
    }
}
