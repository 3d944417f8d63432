// The player's own keys, the same on every backend: each backend answers only for the
// physical key (IsPhysicalKeyDown), and this file alone maps the game's keys onto them.
// It defines nothing else, so a platform of the tests may still bring its own.
#include "platform/common/input_map.h"
#include "platform/platform.h"

namespace {
input_map::KeyMap key_map;
}  // namespace

void SetKeyMap(const unsigned char* map) {
    key_map.set(map);
}

int IsKeyDown(int scan_code) {
    return IsPhysicalKeyDown(key_map(scan_code));
}
