// Not built yet: replaced by the issue that builds this part.
#include "world/world_draw.h"
void draw_background(const Assets&, double) {}
void draw_background_single(const Assets&, double) {}
void draw_goal_flag(const Assets&, double) {}
void draw_blocks(const Assets&, const TileMap&, double) {}
