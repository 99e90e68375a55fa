#pragma once

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned box, world or mesh space as the producer says.
struct Bounds {
    glm::vec3 min{0.f};
    glm::vec3 max{0.f};

    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    // Half the size.
    glm::vec3 extents() const { return (max - min) * 0.5f; }
    // Edges count as inside.
    bool contains(glm::vec3 p) const { return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max)); }
    // Grows the box to hold p.
    void encapsulate(glm::vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

} // namespace engine
