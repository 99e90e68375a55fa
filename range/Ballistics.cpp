#include "Ballistics.h"

#include <cmath>

namespace range::ballistics {

float holdOverDegrees(float distance, float speed) {
    if (distance <= 0.f) return 0.f;
    return glm::degrees(std::atan(drop(distance, speed) / distance));
}

glm::vec3 aimDirection(glm::vec3 origin, glm::vec3 target, glm::vec3 accel, float speed) {
    const glm::vec3 to = target - origin;
    const float distance = glm::length(to);
    if (distance < 1e-6f || speed <= 0.f) return glm::vec3(0.f, 0.f, 1.f);
    // The flight time t solves |to - a t² / 2| = v t; the curve bends little, so t = |to - a t² / 2| / v
    // settles in a few rounds from the straight line's time.
    float t = distance / speed;
    glm::vec3 line = to;
    for (int i = 0; i < 16; ++i) {
        line = to - accel * (0.5f * t * t);
        t = glm::length(line) / speed;
    }
    return glm::normalize(line);
}

} // namespace range::ballistics
