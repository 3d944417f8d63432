/*
 * Fills the caller's Assets record with colours and with the handles that the platform's load
 * calls return, so later code uses pictures, sounds and fonts by handle and not by path.
 */
#include "app/assets.h"

// start_up calls this once PlatformStart has succeeded, and plays snd_title straight afterwards.
// No result is tested here: a load that gives -1 leaves that value in its field and the remaining
// loads still run.
void load_assets(Assets& assets) {
    assets.white = MakeColor(255, 255, 255);
    // Equal channels give a neutral gray; 64 of 255 is about a quarter of full brightness.
    assets.gray = MakeColor(64, 64, 64);

    assets.snd_title = LoadSoundFile("sound/title.wav");
    assets.snd_stage = LoadSoundFile("sound/stage.wav");
    assets.snd_dead = LoadSoundFile("sound/dead.wav");
    assets.snd_clear = LoadSoundFile("sound/clear.wav");
    assets.snd_jump = LoadSoundFile("sound/jump.wav");
    assets.snd_attack = LoadSoundFile("sound/atack.wav");
    assets.snd_beat = LoadSoundFile("sound/beat.wav");
    assets.snd_move = LoadSoundFile("sound/move.wav");
    assets.snd_count = LoadSoundFile("sound/321.wav");
    assets.snd_go = LoadSoundFile("sound/go.wav");
    assets.snd_damage = LoadSoundFile("sound/damage.wav");

    // Arguments are pixel size, thickness and edge flag, so 20, 6, 1 is a 20 px edged font;
    // font_label alone passes 0, for plain.
    assets.font_menu = MakeFont(20, 6, 1);
    assets.font_label = MakeFont(32, 4, 0);
    assets.font_count = MakeFont(120, 10, 1);
    assets.font_hud = MakeFont(24, 6, 1);
    assets.font_result = MakeFont(50, 6, 1);

    assets.img_title = LoadImageFile("picture/title.png");
    assets.img_title_back = LoadImageFile("picture/titleback.png");
    assets.img_select_back = LoadImageFile("picture/selectback.png");
    assets.img_stage_icon = LoadImageFile("picture/stage.png");
    assets.img_cannon = LoadImageFile("picture/taihou.png");
    assets.img_pointer = LoadImageFile("picture/point.png");
    assets.img_barrel = LoadImageFile("picture/hou.png");
    assets.img_hero = LoadImageFile("picture/korvani.png");
    // The plus sign is part of the file name, as in back++.png and earth+.png below.
    assets.img_block = LoadImageFile("picture/block+.png");
    assets.img_penguin = LoadImageFile("picture/penguin.png");
    assets.img_background = LoadImageFile("picture/back++.png");
    assets.img_goal = LoadImageFile("picture/goal.png");
    assets.img_angel_ring = LoadImageFile("picture/angelring.png");
    assets.img_ground = LoadImageFile("picture/earth.png");
    assets.img_ground_deep = LoadImageFile("picture/earth+.png");
    assets.img_hp = LoadImageFile("picture/hp.png");
    assets.img_howto1 = LoadImageFile("picture/howtoplay1.png");
    assets.img_howto2 = LoadImageFile("picture/howtoplay2.png");
}
