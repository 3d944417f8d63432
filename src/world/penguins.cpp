// Not built yet: replaced by the issue that builds this part.
#include "world/penguins.h"
void spawn_penguins(PenguinTable&, const TileMap&) {}
void step_penguin(PenguinTable&, int, const TileMap&, double, int) {}
