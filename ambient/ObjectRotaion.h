#pragma once

#include "Turning.h"

namespace ambient {

// Turns its object 50 degrees per second of game time about its own y axis.
class ObjectRotaion : public engine::Behaviour {
public:
    static constexpr float kDegreesPerSecond = 50.f;

    void update() override;

private:
    Turn turn_{Axis::Y};
};

} // namespace ambient
