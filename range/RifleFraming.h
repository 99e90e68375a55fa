#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

#include <glm/glm.hpp>

namespace range {

// Keeps the held rifle in the picture on narrow screens: laid out for a 16:9 view, it moves towards the middle in
// proportion as the screen narrows (a portrait phone would otherwise show little but its muzzle), and stands where
// the scene put it on wide screens.
class RifleFraming : public engine::Behaviour {
public:
    // Width over height of the screen the rifle's place was chosen for; default 16:9.
    float designAspect = 16.f / 9.f;

    void awake() override;
    void lateUpdate() override;

    static void describe(engine::TypeBuilder<RifleFraming>& t);

private:
    glm::vec3 designPosition_{0.f};
};

} // namespace range
