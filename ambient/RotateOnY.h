#pragma once

#include "Turning.h"

namespace ambient {

// Turns its object `speed` degrees about its own y axis every frame, whatever the time scale.
class RotateOnY : public TurnEachFrame<RotateOnY, Axis::Y> {
public:
    // Degrees per frame (default 5).
    float speed = 5.f;
};

} // namespace ambient
