#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <glm/glm.hpp>

namespace frontend {

// Moves its object (the main menu's camera) slowly round a point of the range behind the menu, looking at it: a
// circle of `radius` metres at `height` above `centre`, `degreesPerSecond` of real time, so the picture drifts
// whatever the time scale. With the comfort setting "reduce motion" it stands still.
class MenuCameraDrift : public engine::Behaviour {
public:
    glm::vec3 centre{0.f, 0.f, 0.f};
    float radius = 12.f;
    float height = 3.f;
    // Where on the vertical through the centre it looks, metres above it.
    float lookHeight = 1.f;
    float degreesPerSecond = 3.f;
    // Degrees round the circle (run-time; the scene may set where it starts).
    float angle = 0.f;

    void start() override;
    void lateUpdate() override;

    static void describe(engine::TypeBuilder<MenuCameraDrift>& t);

private:
    void place();
};

} // namespace frontend
