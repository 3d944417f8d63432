// Handles of every picture, sound and font, loaded once at start-up; -1 where a load failed.
#pragma once

#include "app/platform.h"

struct Assets {
    int img_title = -1;        // picture/title.png, the logo
    int img_title_back = -1;   // picture/titleback.png
    int img_select_back = -1;  // picture/selectback.png
    int img_stage_icon = -1;   // picture/stage.png
    int img_cannon = -1;       // picture/taihou.png
    int img_pointer = -1;      // picture/point.png
    int img_barrel = -1;       // picture/hou.png
    int img_hero = -1;         // picture/korvani.png
    int img_block = -1;        // picture/block+.png
    int img_penguin = -1;      // picture/penguin.png
    int img_background = -1;   // picture/back++.png
    int img_goal = -1;         // picture/goal.png
    int img_angel_ring = -1;   // picture/angelring.png
    int img_ground = -1;       // picture/earth.png
    int img_ground_deep = -1;  // picture/earth+.png
    int img_hp = -1;           // picture/hp.png
    int img_howto1 = -1;       // picture/howtoplay1.png
    int img_howto2 = -1;       // picture/howtoplay2.png
    int snd_title = -1;        // sound/title.wav
    int snd_stage = -1;        // sound/stage.wav
    int snd_dead = -1;         // sound/dead.wav
    int snd_clear = -1;        // sound/clear.wav
    int snd_jump = -1;         // sound/jump.wav
    int snd_attack = -1;       // sound/atack.wav
    int snd_beat = -1;         // sound/beat.wav
    int snd_move = -1;         // sound/move.wav
    int snd_count = -1;        // sound/321.wav
    int snd_go = -1;           // sound/go.wav
    int snd_damage = -1;       // sound/damage.wav
    int font_menu = -1;        // 20 px, thickness 6, edged
    int font_label = -1;       // 32 px, thickness 4, plain
    int font_count = -1;       // 120 px, thickness 10, edged
    int font_hud = -1;         // 24 px, thickness 6, edged
    int font_result = -1;      // 50 px, thickness 6, edged
    Color white = 0;
    Color gray = 0;
};

// Makes the colours, then loads the sounds, the fonts and the images, in that order.
void load_assets(Assets& assets);
