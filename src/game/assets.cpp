#include "game/assets.h"

#include <cstdio>
#include <string>

#include "platform/common/data_folder.h"
#include "platform/common/quoted_text.h"
#include "platform/common/regular_file.h"

namespace {

// A file the game loads at start-up and the handle that keeps it.
struct AssetFile {
    int Assets::*member;
    const char* path;
};

// A font the game makes at start-up and the handle that keeps it.
struct FontRecipe {
    int Assets::*member;
    FontAsset font;
};

// In load order: the handles are numbered as the files load, and the trace shows them.
constexpr AssetFile kSounds[] = {
    {&Assets::snd_title, "sound/title.wav"},   {&Assets::snd_stage, "sound/stage.wav"},
    {&Assets::snd_dead, "sound/dead.wav"},     {&Assets::snd_clear, "sound/clear.wav"},
    {&Assets::snd_jump, "sound/jump.wav"},     {&Assets::snd_attack, "sound/atack.wav"},
    {&Assets::snd_beat, "sound/beat.wav"},     {&Assets::snd_move, "sound/move.wav"},
    {&Assets::snd_count, "sound/321.wav"},     {&Assets::snd_go, "sound/go.wav"},
    {&Assets::snd_damage, "sound/damage.wav"},
};

constexpr FontRecipe kFonts[] = {
    {&Assets::font_menu, {20, 6, 1}},    {&Assets::font_label, {32, 4, 0}},
    {&Assets::font_count, {120, 10, 1}}, {&Assets::font_hud, {24, 6, 1}},
    {&Assets::font_result, {50, 6, 1}},
};

constexpr AssetFile kImages[] = {
    {&Assets::img_title, "picture/title.png"},
    {&Assets::img_title_back, "picture/titleback.png"},
    {&Assets::img_select_back, "picture/selectback.png"},
    {&Assets::img_stage_icon, "picture/stage.png"},
    {&Assets::img_cannon, "picture/taihou.png"},
    {&Assets::img_pointer, "picture/point.png"},
    {&Assets::img_barrel, "picture/hou.png"},
    {&Assets::img_hero, "picture/korvani.png"},
    {&Assets::img_block, "picture/block+.png"},
    {&Assets::img_penguin, "picture/penguin.png"},
    {&Assets::img_background, "picture/back++.png"},
    {&Assets::img_goal, "picture/goal.png"},
    {&Assets::img_angel_ring, "picture/angelring.png"},
    {&Assets::img_ground, "picture/earth.png"},
    {&Assets::img_ground_deep, "picture/earth+.png"},
    {&Assets::img_hp, "picture/hp.png"},
    {&Assets::img_howto1, "picture/howtoplay1.png"},
    {&Assets::img_howto2, "picture/howtoplay2.png"},
    // Last, so the handles above keep their numbers.
    {&Assets::img_howto1_en, "picture/howtoplay1_en.png"},
    {&Assets::img_howto2_en, "picture/howtoplay2_en.png"},
    {&Assets::img_select_back_en, "picture/selectback_en.png"},
    {&Assets::img_title_en, "picture/title_en.png"},
};

// One line for a file that did not load: missing, not readable, or there and readable but
// not something the game can use. The game goes on without it, as always. A whole folder
// that is missing is named once instead of each file in it (*folder_named remembers).
void report_unloaded(const char* name, const char* folder, const char* damaged,
                     bool* folder_named) {
    char joined[kDataPathSize];
    const char* path = DataFilePath(name, joined, sizeof joined);
    const OpenFailure why = path == nullptr ? OpenFailure::Missing : why_not_readable(path);
    if (why == OpenFailure::Missing) {
        char folder_joined[kDataPathSize];
        const char* folder_path = DataFilePath(folder, folder_joined, sizeof folder_joined);
        if (folder_path != nullptr && why_not_readable(folder_path) == OpenFailure::Missing) {
            if (!*folder_named) {
                std::fprintf(stderr,
                             "noruporan: the folder %s is missing; the game goes on without it\n",
                             quote_bytes(folder_path, std::string::npos).c_str());
                *folder_named = true;
            }
            return;
        }
    }
    std::fprintf(stderr, "noruporan: %s %s; the game goes on without it\n",
                 quote_bytes(path != nullptr ? path : name, std::string::npos).c_str(),
                 why == OpenFailure::None ? damaged : describe_open_failure(why));
}

}  // namespace

int image_asset_count() {
    return static_cast<int>(sizeof kImages / sizeof kImages[0]);
}

const char* image_asset_path(int index) {
    return index >= 0 && index < image_asset_count() ? kImages[index].path : nullptr;
}

int font_asset_count() {
    return static_cast<int>(sizeof kFonts / sizeof kFonts[0]);
}

FontAsset font_asset(int index) {
    return index >= 0 && index < font_asset_count() ? kFonts[index].font : FontAsset{};
}

void load_assets(Assets& assets) {
    assets.white = MakeColor(255, 255, 255);
    assets.gray = MakeColor(64, 64, 64);
    bool sound_folder_named = false;
    bool picture_folder_named = false;
    for (const AssetFile& sound : kSounds) {
        assets.*sound.member = LoadSoundFile(sound.path);
        if (assets.*sound.member == -1) {
            report_unloaded(sound.path, "sound", "is damaged (not a WAV sound the game can play)",
                            &sound_folder_named);
        }
    }
    for (const FontRecipe& font : kFonts) {
        assets.*font.member = MakeFont(font.font.size, font.font.thickness, font.font.edged);
    }
    for (const AssetFile& image : kImages) {
        assets.*image.member = LoadImageFile(image.path);
        if (assets.*image.member == -1) {
            report_unloaded(image.path, "picture",
                            "is damaged (not a PNG picture the game can show)",
                            &picture_folder_named);
        }
    }
}
