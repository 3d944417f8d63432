#include "screens/menu_page.h"

#include "platform/platform.h"

void draw_menu_page(const Assets& assets, const char* heading) {
    // The run's landscape, not the title's picture: the title's has its menu's panel, bricks
    // and ground drawn in, which the rows of a full page would cross.
    SetTint(90, 90, 90);
    DrawImagePivot(0, 0, 0, 0, 1.0, 0.0, assets.img_background);
    SetTint(255, 255, 255);
    PrintTextWithFont(30, 14, assets.white, assets.font_menu, "%s", heading);
}
