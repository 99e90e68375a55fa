#pragma once

#include "Turning.h"

namespace ambient {

// Turns its object `speed` degrees about its own z axis every frame, whatever the time scale.
class RotateOnZ : public TurnEachFrame<RotateOnZ, Axis::Z> {
public:
    // Degrees per frame (default 5).
    float speed = 5.f;
};

} // namespace ambient
