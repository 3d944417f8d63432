// Not built yet: replaced by the issue that builds this part.
#include "run/stage_start.h"
void reset_run(PlayState&, PenguinTable&, EffectTable&) {}
void begin_stage(int, TileMap&, PenguinTable&) {}
