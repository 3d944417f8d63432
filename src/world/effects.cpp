// Effects fly in a straight line in screen coordinates while they spin, until their age
// passes their lifetime or they leave the area around the screen.
#include "world/effects.h"

#include "platform/platform.h"
#include "world/int_range.h"

namespace {

// Turn per frame of age, in radians.
constexpr double kSpinPerFrame = 0.2;
// The area an effect may fly in; beyond it the effect ends.
constexpr double kAreaRight = 1260.0;
constexpr double kAreaBottom = 960.0;

}  // namespace

void update_effect(Effect& effect) {
    effect.x = effect.x + effect.vx;
    effect.y = effect.y + effect.vy;
    count_up(effect.age);
    if (effect.age > effect.lifetime) {
        effect.active = 0;
    }
    if (effect.x < 0.0 || effect.x > kAreaRight || effect.y < 0.0 || effect.y > kAreaBottom) {
        effect.active = 0;
    }
}

void draw_effect(const Effect& effect) {
    const double angle = effect.angle + static_cast<double>(effect.age) * kSpinPerFrame;
    DrawImagePivot(static_cast<int>(effect.x), static_cast<int>(effect.y), 16, 16, 1.0, angle,
                   effect.image);
    // Later drawing in the pass expects plain blending, whatever was set before.
    SetBlend(0, 255);
}
