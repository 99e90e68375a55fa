#pragma once

#include "Turning.h"

namespace ambient {

// Turns its object `speed` degrees about its own x axis every frame, whatever the time scale.
class rotation1 : public TurnEachFrame<rotation1, Axis::X> {
public:
    // Degrees per frame (default 0).
    float speed = 0.f;
};

} // namespace ambient
