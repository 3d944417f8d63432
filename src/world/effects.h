// Flying, spinning sprites in screen coordinates: beaten penguins and the charge trail.
#pragma once

#include <array>
#include <cstdint>

constexpr int EFFECT_SLOTS = 30;

// One sprite; fields of a record whose active is 0 are never read.
struct Effect {
    double x = 0.0;             // centre x in screen pixels
    double y = 0.0;             // centre y in screen pixels
    double vx = 0.0;            // pixels per frame added to x
    double vy = 0.0;            // pixels per frame added to y, downward positive
    std::int32_t active = 0;    // 1 while moved and drawn
    std::int32_t age = 0;       // frames lived, incremented before each drawing
    std::int32_t lifetime = 0;  // the effect ends once age exceeds it
    std::int32_t image = -1;    // image handle
    double angle = 0.0;         // base rotation in radians
};

// One effect per penguin slot.
using EffectTable = std::array<Effect, EFFECT_SLOTS>;

// One frame of motion and ageing; frees the record past its lifetime or off the area.
void update_effect(Effect& effect);

// Draws the record turned by angle + age x 0.2, then leaves the blend state plain.
void draw_effect(const Effect& effect);
