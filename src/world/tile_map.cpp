// Not built yet: replaced by the issue that builds this part.
#include "world/tile_map.h"
int tile_index(int p) { return p / 32; }
bool is_solid(const TileMap&, int, int) { return false; }
void load_stage(TileMap&, int) {}
