#pragma once

#include "Turning.h"

namespace ambient {

// Turns its object `speed` degrees about its own x axis every frame, whatever the time scale.
class RotateOnX : public TurnEachFrame<RotateOnX, Axis::X> {
public:
    // Degrees per frame (default 2).
    float speed = 2.f;
};

} // namespace ambient
