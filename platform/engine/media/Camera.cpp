/*
 * Builds the view and projection matrices of a camera and converts between screen pixels and world
 * space in both directions. Camera space is left-handed, looking along +z, and pixel (0, 0) is the
 * bottom left corner. The overloads without a screen size take the current one from the input.
 */
#include "Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

namespace {

// A screen of no height counts as square instead of dividing by zero.
float aspectOf(glm::ivec2 screen) { return screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 1.f; }

} // namespace

bool Camera::isMain() const { return gameObject().tag == "MainCamera"; }

glm::mat4 Camera::view() const {
    const Transform& t = transform();
    // The inverse of the camera's placement: the world is first moved by -position, then turned by
    // the conjugate, which inverts a unit quaternion. Being multiplied on the right, shake turns
    // the camera about its own axes.
    return glm::translate(glm::mat4_cast(glm::conjugate(t.rotation() * shake)), -t.position());
}

glm::mat4 Camera::projection(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Ray Camera::screenPointToRay(glm::vec2 pixel, glm::ivec2 screen) const {
    const glm::vec2 size = glm::max(glm::vec2(screen), glm::vec2(1.f));
    // On a 200x100 screen pixel (150, 50) becomes (0.5, 0); with a 90 degree field of view tanHalf
    // is 1, so local is (1, 0, 1).
    const glm::vec2 ndc = pixel / size * 2.f - 1.f;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Worked out in camera space rather than through the inverse projection: that loses digits with a far plane
    // ten thousand times the near one.
    const glm::vec3 local(ndc.x * tanHalf * aspectOf(screen), ndc.y * tanHalf, 1.f);
    const Transform& t = transform();
    const glm::quat rot = t.rotation();
    // local has z = 1, so scaling it by nearClip puts the origin on the near plane.
    return {t.position() + rot * (local * nearClip), glm::normalize(rot * local)};
}

Ray Camera::screenPointToRay(glm::vec2 pixel) const { return screenPointToRay(pixel, engine().input().screenSize()); }

glm::vec3 Camera::worldToScreenPoint(glm::vec3 world, glm::ivec2 screen) const {
    const glm::vec3 local = glm::vec3(view() * glm::vec4(world, 1.f));
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    float z = local.z;
    // Keeps the division finite for a point level with the camera, preserving its side. The
    // returned z is the unadjusted depth, negative behind the camera.
    if (std::abs(z) < 1e-6f) z = z < 0.f ? -1e-6f : 1e-6f;
    const glm::vec2 ndc(local.x / (z * tanHalf * aspectOf(screen)), local.y / (z * tanHalf));
    const glm::vec2 pixel = (ndc + 1.f) * 0.5f * glm::vec2(screen);
    return {pixel, local.z};
}

glm::vec3 Camera::worldToScreenPoint(glm::vec3 world) const {
    return worldToScreenPoint(world, engine().input().screenSize());
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("depth", &Camera::depth)
        .field("enabled", &Camera::enabled);
}

// An enabled camera tagged as main wins wherever it comes in the search; otherwise the first
// enabled one is used, and null means none is enabled.
Camera* mainCamera(Engine& engine) {
    Camera* first = nullptr;
    for (Camera* c : engine.findObjectsOfType<Camera>()) {
        if (!c->enabled) continue;
        if (c->isMain()) return c;
        if (!first) first = c;
    }
    return first;
}

} // namespace engine
