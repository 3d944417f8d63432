// Penguins and flying effects set up in one line, as a test of the world or the run needs
// them mid-stage.
#pragma once

#include "world/effects.h"
#include "world/penguins.h"

namespace test_support {

// Whether a placed penguin starts on the ground or in the air.
enum class Footing { Standing, Falling };

// Slot `slot` holds a live penguin at (x, y) walking left at the spawn's speed, still
// vertically.
inline void place_penguin(PenguinTable& penguins, int slot, double x, double y, Footing footing) {
    penguins.alive[slot] = 1;
    penguins.x[slot] = x;
    penguins.y[slot] = y;
    penguins.vx[slot] = -2.0;
    penguins.vy[slot] = 0.0;
    penguins.grounded[slot] = footing == Footing::Standing ? 1 : 0;
}

// A sprite in flight, as a beat launches one: at (x, y), moving (vx, vy) a frame, `age`
// frames into a life of `lifetime`, unturned.
inline Effect flying_effect(double x, double y, double vx, double vy, int age, int lifetime,
                            int image) {
    Effect effect;
    effect.active = 1;
    effect.x = x;
    effect.y = y;
    effect.vx = vx;
    effect.vy = vy;
    effect.age = age;
    effect.lifetime = lifetime;
    effect.image = image;
    return effect;
}

}  // namespace test_support
