// Not built yet: replaced by the issue that builds this part.
#include "world/collision.h"
void resolve_tile_collision(const TileMap&, double&, double, double&, double&, int&) {}
