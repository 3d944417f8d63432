// The page the full-screen menus of settings stand on: the run's landscape dimmed, so the
// rows read clearly over it, and the page's heading where every such menu puts it.
#pragma once

#include "game/assets.h"

void draw_menu_page(const Assets& assets, const char* heading);
