// Not built yet: replaced by the issue that builds this part.
#include "run/run_display.h"
void draw_go_sign(const Assets&) {}
void draw_hero(const PlayState&, double, const Assets&) {}
void draw_hero_normal(const PlayState&, double, const Assets&) {}
void draw_hp_icons(const PlayState&, const Assets&) {}
void draw_race_clock(const PlayState&, const Assets&) {}
void draw_speed_text(const PlayState&, const Assets&) {}
