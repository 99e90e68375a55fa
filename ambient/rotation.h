#pragma once

#include "Turning.h"

namespace ambient {

// Turns its object `speed` degrees about its own y axis every frame, whatever the time scale.
class rotation : public TurnEachFrame<rotation, Axis::Y> {
public:
    // Degrees per frame (default 0).
    float speed = 0.f;
};

} // namespace ambient
