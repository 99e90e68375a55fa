#pragma once

#include "Turning.h"

namespace ambient {

// Turns its object `speed` degrees about its own z axis every frame, whatever the time scale.
class rotation2 : public TurnEachFrame<rotation2, Axis::Z> {
public:
    // Degrees per frame (default 0).
    float speed = 0.f;
};

} // namespace ambient
