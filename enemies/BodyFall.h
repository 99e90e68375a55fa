#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

#include <glm/gtc/quaternion.hpp>

namespace enemies {

// A short fall: from where it is created, its object tips over about its own x axis (on its back, about its
// feet) by `angle` degrees in `seconds` of game time, quickening as a falling body does. Its removal is someone
// else's (a body's own delay).
class BodyFall : public engine::Behaviour {
public:
    // Degrees about x; default -84 (negative tips the head back, so it falls on its back).
    float angle = -84.f;
    // Default 0.55.
    float seconds = 0.55f;

    // Run-time state: seconds fallen so far.
    float fallen = 0.f;

    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<BodyFall>& t);

private:
    glm::quat standing_{1.f, 0.f, 0.f, 0.f};
};

} // namespace enemies
