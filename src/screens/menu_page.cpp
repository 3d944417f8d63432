#include "screens/menu_page.h"

#include "platform/platform.h"

void draw_menu_page(const Assets& assets, const char* heading) {
    SetTint(90, 90, 90);
    DrawImagePivot(0, 0, 0, 0, 1.0, 0.0, assets.img_title_back);
    SetTint(255, 255, 255);
    PrintTextWithFont(30, 14, assets.white, assets.font_menu, "%s", heading);
}
