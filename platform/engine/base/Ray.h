#pragma once

#include <glm/glm.hpp>

namespace engine {

// A half-line in world space.
struct Ray {
    glm::vec3 origin{0.f};
    // Unit length.
    glm::vec3 direction{0.f, 0.f, 1.f};

    glm::vec3 at(float distance) const { return origin + direction * distance; }
};

} // namespace engine
