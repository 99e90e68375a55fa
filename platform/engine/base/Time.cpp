/*
 * Turns a frame's game time into a count of fixed steps and carries the unused remainder over to
 * the next frame.
 */
#include "Time.h"

namespace engine {

int takeFixedSteps(Time& time, float frameGameSeconds, float cap) {
    if (time.fixedDeltaTime <= 0.f) return 0;
    time.fixedAccumulator += frameGameSeconds;
    // A hair of slack so that 0.02 + 0.02 + ... lands on whole steps despite rounding.
    constexpr double slack = 1e-7;
    int steps = static_cast<int>((time.fixedAccumulator + slack) / time.fixedDeltaTime);
    // With a cap of 1/3 and steps of 0.02 this is 16; a cap shorter than one step still allows
    // one.
    int maxSteps = static_cast<int>((cap + slack) / time.fixedDeltaTime);
    if (maxSteps < 1) maxSteps = 1;
    if (steps > maxSteps) {
        steps = maxSteps;
        time.fixedAccumulator = 0.0;
        return steps;
    }
    time.fixedAccumulator -= steps * static_cast<double>(time.fixedDeltaTime);
    if (time.fixedAccumulator < 0.0) time.fixedAccumulator = 0.0;
    return steps;
}

} // namespace engine
