#include "screens/run_display.h"

#include "platform/platform.h"
#include "run/damage.h"

namespace {

constexpr int kHurtBlink = 5;  // hidden in every frame whose hurt_timer modulo this is 1

Color hud_colour() {
    return MakeColor(255, 100, 0);
}

void draw_hero_charging(const PlayState& play, double screen_x, const Assets& assets) {
    SetTint(200, 200, 255);
    draw_hero_normal(play, screen_x, assets);
    SetTint(255, 255, 255);
}

void draw_hero_dead(const PlayState& play, double screen_x, const Assets& assets) {
    SetBlend(1, 122);
    draw_hero_normal(play, screen_x, assets);
    DrawImageAt(static_cast<int>(screen_x), static_cast<int>(play.hero_y - 40.0),
                assets.img_angel_ring);
    SetBlend(0, 255);
}

}  // namespace

void draw_go_sign(const Assets& assets) {
    PrintTextWithFont(250, 120, MakeColor(0, 150, 255), assets.font_count, "GO!");
}

void draw_hero(const PlayState& play, double screen_x, const Assets& assets) {
    if (play.hp < 1) {
        draw_hero_dead(play, screen_x, assets);
        return;
    }
    if (play.hurt && play.hurt_timer % kHurtBlink == 1) {
        return;
    }
    if (play.attacking) {
        draw_hero_charging(play, screen_x, assets);
    } else {
        draw_hero_normal(play, screen_x, assets);
    }
}

void draw_hero_normal(const PlayState& play, double screen_x, const Assets& assets) {
    DrawImagePivot(static_cast<int>(screen_x), static_cast<int>(play.hero_y), 16, 16, 1.0, 0.0,
                   assets.img_hero);
}

void draw_hp_icons(const PlayState& play, const Assets& assets) {
    for (int i = 0; i < play.hp; ++i) {
        DrawImagePivot(10 + 30 * i, 10, 0, 0, 1.0, 0.0, assets.img_hp);
    }
}

void draw_race_clock(const PlayState& play, const Assets& assets) {
    PrintTextWithFont(480, 20, hud_colour(), assets.font_hud, "%d:%d.%d", play.time_minutes,
                      play.time_seconds, play.time_tenths);
}

void draw_speed_text(const PlayState& play, const Assets& assets) {
    // "%.lf" is a precision of zero: the km/h figure is rounded to a whole number.
    PrintTextWithFont(480, 50, hud_colour(), assets.font_hud, "%.lfkm/h", play.scroll_speed * 5.0);
}

void draw_afterimage(const Effect& afterimage) {
    SetBlend(1, 150);
    SetTint(210, 210, 255);
    DrawImagePivot(static_cast<int>(afterimage.x), static_cast<int>(afterimage.y), 16, 16, 1.0, 0.0,
                   afterimage.image);
    SetTint(255, 255, 255);
    SetBlend(0, 255);
}

void draw_death_frame(const PlayState& play, double screen_x, const Assets& assets) {
    if (play.death_timer == 1) {
        HaltSound(assets.snd_stage);
        StartSound(assets.snd_dead, kSoundOnce);
    }
    // Drawn with whatever blend and brightness are in force, the fade's included.
    DrawImagePivot(static_cast<int>(screen_x + 3.0), static_cast<int>(play.hero_y - 5.0), 16, 16,
                   1.0, 0.0, assets.img_angel_ring);
    if (play.death_timer > kDeathFadeStart) {
        // Set after drawing, so each pass shows the brightness of the pass before; it stays
        // in force until ReturnToSelect sets its own. SetTint clamps below 0.
        const int brightness = death_fade_brightness(play.death_timer);
        SetTint(brightness, brightness, brightness);
    }
}
