#include "MathConventions.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

float wrap360(float degrees) {
    float w = std::fmod(degrees, 360.0f);
    if (w < 0.0f) w += 360.0f;
    // A tiny negative input wraps to exactly 360 after rounding; +0.0f also clears a negative zero.
    if (w >= 360.0f) w = 0.0f;
    return w + 0.0f;
}

} // namespace

glm::quat fromEuler(glm::vec3 degrees) {
    // glm::angleAxis uses the usual right-hand-rule matrices. Read in our left-handed frame those are exactly the
    // turns we want: Ry(90) takes z to x, Rx(90) takes z to -y, Rz(90) takes x to y.
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

glm::vec3 toEuler(glm::quat q) {
    // With M = Ry Rx Rz: forward = (cx sy, -sx, cx cy), and the y components of right and up are cx sz, cx cz.
    const glm::vec3 f = forward(q);
    const glm::vec3 r = right(q);
    const glm::vec3 u = up(q);
    const float horizontal = std::sqrt(f.x * f.x + f.z * f.z);
    const float x = std::atan2(-f.y, horizontal);
    float y;
    float z;
    if (horizontal > 1e-4f) {
        y = std::atan2(f.x, f.z);
        z = std::atan2(r.y, u.y);
    } else {
        // Looking straight up or down: with roll fixed at 0, right = (cy, 0, -sy) whichever way x points.
        y = std::atan2(-r.z, r.x);
        z = 0.0f;
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

glm::vec3 forward(glm::quat q) { return q * kForward; }
glm::vec3 right(glm::quat q) { return q * kRight; }
glm::vec3 up(glm::quat q) { return q * kUp; }

glm::quat lookRotation(glm::vec3 direction, glm::vec3 upHint) {
    const float length = glm::length(direction);
    if (length < 1e-6f) return glm::identity<glm::quat>();
    const glm::vec3 f = direction / length;
    glm::vec3 r = glm::cross(upHint, f);
    const float rightLength = glm::length(r);
    if (rightLength < 1e-6f) return glm::rotation(kForward, f);
    r /= rightLength;
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::quat blend(glm::quat a, glm::quat b, float t) {
    t = clamp01(t);
    // q and -q are the same rotation; pick the sign of b that lies on a's side so the blend takes the short way.
    if (glm::dot(a, b) < 0.0f) b = -b;
    const glm::quat mixed = a * (1.0f - t) + b * t;
    const float length = glm::length(mixed);
    return length > 0.0f ? mixed / length : a;
}

float moveTowards(float current, float target, float maxDelta) {
    const float gap = target - current;
    if (std::abs(gap) <= maxDelta) return target;
    return current + (gap > 0.0f ? maxDelta : -maxDelta);
}

glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxDelta) {
    const glm::vec3 gap = target - current;
    const float distance = glm::length(gap);
    if (distance <= maxDelta || distance == 0.0f) return target;
    return current + gap / distance * maxDelta;
}

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

float inverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

float deltaAngle(float a, float b) {
    const float d = wrap360(b - a);
    return d > 180.0f ? d - 360.0f : d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

float angleBetween(glm::vec3 a, glm::vec3 b) {
    // atan2 of |a x b| and a . b keeps its precision for nearly parallel directions, where acos does not.
    const float sine = glm::length(glm::cross(a, b));
    const float cosine = glm::dot(a, b);
    if (sine == 0.0f && cosine == 0.0f) return 0.0f;
    return glm::degrees(std::atan2(sine, cosine));
}

} // namespace engine
