// The fall shared by the hero and the penguins: the same pull and the same top speed.
#pragma once

// Added to the downward velocity of a body in the air, every frame.
constexpr double GRAVITY = 0.8;
// The largest downward velocity a falling body reaches.
constexpr double FALL_CAP = 15.0;

// One frame of a body in the air: gravity first, then the cap.
inline void fall_one_frame(double& vy) {
    vy += GRAVITY;
    if (vy > FALL_CAP) {
        vy = FALL_CAP;
    }
}
