// After the goal: the view drifts to the end of the stage, the final time is shown, and the
// picture fades to black before the way back to stage select.
#include "game/game_state.h"
#include "platform/platform.h"
#include "run/play_state.h"
#include "screens/run_display.h"
#include "screens/screens.h"
#include "world/geometry.h"
#include "screens/world_draw.h"

namespace {

constexpr double kDriftSpeed = 2.0;
constexpr int kFadeAfter = 280;
constexpr int kEndAfter = 300;  // so the last frame is 301

}  // namespace

void step_stage_clear(GameState& game) {
    PlayState& play = game.play;
    const Assets& assets = game.assets;

    // The first frame still moves by the speed the run left behind.
    play.scroll_x += play.scroll_speed;
    play.clear_timer += 1;
    const int c = play.clear_timer;
    // The view comes to rest where the run's scroll ends: on the stage's last screen.
    if (play.scroll_x > SCROLL_END) {
        play.scroll_x = SCROLL_END;
        play.scroll_speed = 0.0;
    } else {
        play.scroll_speed = kDriftSpeed;
    }

    draw_background(assets, play.scroll_x);
    draw_background_single(assets, play.scroll_x);
    draw_goal_flag(assets, play.scroll_x);
    draw_blocks(assets, game.tile_map, play.scroll_x);
    draw_hero_normal(play, hero_screen_x(play), assets);

    const Color orange = MakeColor(255, 100, 0);
    PrintTextWithFont(260, 50, orange, assets.font_result, "TIME");
    PrintTextWithFont(240, 100, orange, assets.font_result, "%d:%d.%d", play.time_minutes,
                      play.time_seconds, play.time_tenths);

    // A save finished on the writer's thread shows here in a later pass of this scene.
    if (game.record_writer != nullptr && game.record_writer->take_failure()) {
        game.record_not_kept = true;
    }
    // Only when a save failed, so a clear whose records were kept looks as it always has.
    if (game.record_not_kept) {
        PrintTextWithFont(150, 170, MakeColor(255, 60, 60), assets.font_menu,
                          "きろくを のこせませんでした");
    }

    // The place the run reached, once the board has answered for it.
    if (game.online.link != nullptr && game.online.posted_rank > 0 &&
        game.online.posted_stage == game.menu.selected_stage) {
        PrintTextWithFont(240, 210, orange, assets.font_menu, texts_of(game.language).clear_rank,
                          game.online.posted_rank);
    }

    if (c > kFadeAfter) {
        // Set after drawing, so the fade shows from the next frame; SetTint clamps at 0.
        const int level = 255 + (kFadeAfter - c) * 255 / 10;
        SetTint(level, level, level);
    }

    if (c > kEndAfter) {
        // The tint stays at black: the way back fades in from there.
        play.clear_timer = 0;
        game.scene = Scene::ReturnToSelect;
    }
}
