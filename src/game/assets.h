// Handles of every picture, sound and font, loaded once at start-up; -1 where a load failed.
// The files and font sizes behind them are listed once, in assets.cpp.
#pragma once

#include "platform/platform.h"

struct Assets {
    int img_title = -1;        // the title logo
    int img_title_back = -1;   // behind the title
    int img_select_back = -1;  // behind the stage select
    int img_stage_icon = -1;   // one stage on the stage select
    int img_cannon = -1;       // the cannon on the stage select
    int img_pointer = -1;      // the mark on the chosen stage
    int img_barrel = -1;       // its barrel, turned to the chosen stage
    int img_hero = -1;         // the hero
    int img_block = -1;        // a block tile
    int img_penguin = -1;      // a penguin, walking or beaten
    int img_background = -1;   // the run's scrolling backdrop
    int img_goal = -1;         // the goal flag
    int img_angel_ring = -1;   // the ring over a fallen hero
    int img_ground = -1;       // the top ground tile
    int img_ground_deep = -1;  // the ground tiles below it
    int img_hp = -1;           // one hit point on the HUD
    int img_howto1 = -1;       // how to play, page 1
    int img_howto2 = -1;       // how to play, page 2
    int img_howto1_en = -1;    // the same pages in English
    int img_howto2_en = -1;
    int img_select_back_en = -1;  // the stage select's backdrop in English
    int img_title_en = -1;        // the logo with its English line
    int snd_title = -1;        // title and menus, looped
    int snd_stage = -1;        // a run, looped
    int snd_dead = -1;         // the hero falls
    int snd_clear = -1;        // the goal is reached
    int snd_jump = -1;         // a jump
    int snd_attack = -1;       // a charge
    int snd_beat = -1;         // a penguin beaten
    int snd_move = -1;         // a menu move or choice
    int snd_count = -1;        // each count-down beep
    int snd_go = -1;           // the count-down's end
    int snd_damage = -1;       // the hero is hit
    int font_menu = -1;        // menu entries
    int font_label = -1;       // the stage names on the stage select
    int font_count = -1;       // the count-down and GO!
    int font_hud = -1;         // the race clock and speed
    int font_result = -1;      // the stage-clear screen
    Color white = 0;           // menu text
    Color gray = 0;            // the stage select's records
};

// Makes the colours, then loads the sounds, the fonts and the images, in that order.
void load_assets(Assets& assets);

// A font as load_assets asks MakeFont for it.
struct FontAsset {
    int size = 0;
    int thickness = 0;
    int edged = 0;
};

// How many fonts load_assets makes.
int font_asset_count();
// Font index (from 0, in load_assets's order); size 0 past the last.
FontAsset font_asset(int index);

// How many picture files load_assets loads.
int image_asset_count();
// The name of picture file index (from 0, in load_assets's order) as LoadImageFile takes it;
// null past the last.
const char* image_asset_path(int index);
