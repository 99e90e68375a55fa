#pragma once

#include "engine/core/Engine.h"

namespace ambient {

// Moves its object along its own x axis on a countdown: about 4 seconds towards +x, then about 6 back, then the
// countdown starts again at 5. The swing is lopsided on purpose: each cycle ends 2 x `speed` further along -x.
class RightLeftAnim : public engine::Behaviour {
public:
    // Where the countdown starts again.
    static constexpr float kCycleStart = 5.f;
    // The counter value at which the object turns back towards +x.
    static constexpr int kTurnBackAt = -5;

    // Direction: 0 towards +x, 1 towards -x (run-time, starts at 0).
    int move = 0;
    // Scene units per second (default 1).
    float speed = 1.f;
    // Countdown in seconds of game time (default 5); only the first cycle takes the scene's value.
    float RightOrLeftMoveTime = kCycleStart;
    // The countdown cut to a whole number towards zero (default 5).
    int timeCounter = 5;

    void start() override;
    void update() override;
    // Once the counter has run out (0 or less), turns towards -x, or back to +x at the end of the cycle. Never
    // moves the object.
    void ChangeMove();

    static void describe(engine::TypeBuilder<RightLeftAnim>& t);

private:
    void moveBack(float frameSeconds);
    void turnTest();
};

} // namespace ambient
