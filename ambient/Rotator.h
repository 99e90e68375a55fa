#pragma once

#include "Turning.h"

namespace ambient {

// While `rotate` is set, turns its object `rotationSpeed` degrees about its own z axis every physics step, so
// it stands still while the time scale is 0.
class Rotator : public engine::Behaviour {
public:
    // Degrees per physics step (default 2: 100 degrees a second at 50 steps a second).
    float rotationSpeed = 2.f;
    // Default off.
    bool rotate = false;

    void fixedUpdate() override;

    static void describe(engine::TypeBuilder<Rotator>& t);

private:
    Turn turn_{Axis::Z};
};

} // namespace ambient
