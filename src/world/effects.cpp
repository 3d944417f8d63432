// Not built yet: replaced by the issue that builds this part.
#include "world/effects.h"
void update_effect(Effect&) {}
void draw_effect(const Effect&) {}
