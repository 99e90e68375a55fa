#pragma once

#include "engine/base/Ray.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Engine;
template <typename T>
struct TypeBuilder;

// A perspective view from its object's position along its forward (+z), y up, in the game's left-handed frame.
// Scale of the object is ignored. Screen points are in pixels with the origin at the bottom-left corner.
class Camera : public Component {
public:
    // Vertical field of view, degrees (default 60).
    float fieldOfView = 60.f;
    // Distance of the near plane, world units (default 0.1).
    float nearClip = 0.1f;
    // Distance of the far plane, world units (default 1000).
    float farClip = 1000.f;
    // Drawing order among cameras: lower first, higher on top (default 0).
    float depth = 0.f;
    // A disabled camera draws nothing and is never the main camera (default on).
    bool enabled = true;
    // The view is drawn turned by this, relative to the object (a recoil kick or a shake): it moves the picture,
    // never the object or the rays cast from it. Default none.
    glm::quat shake{1.f, 0.f, 0.f, 0.f};

    // Tagged "MainCamera".
    bool isMain() const;

    // World to camera space: x right, y up, z forward.
    glm::mat4 view() const;
    // Camera to clip space for the given width / height, depth mapped to -1..1 from the near to the far plane.
    glm::mat4 projection(float aspect) const;

    // The ray from the near plane through the pixel, for a screen of the given size.
    Ray screenPointToRay(glm::vec2 pixel, glm::ivec2 screen) const;
    // The same on the engine's current screen size.
    Ray screenPointToRay(glm::vec2 pixel) const;
    // x, y: the pixel the point lands on; z: its distance in front of the camera along forward, world units
    // (negative behind it, where x and y come out mirrored).
    glm::vec3 worldToScreenPoint(glm::vec3 world, glm::ivec2 screen) const;
    glm::vec3 worldToScreenPoint(glm::vec3 world) const;

    static void describe(TypeBuilder<Camera>& t);
};

// The first enabled camera on an active object tagged "MainCamera", else the first enabled camera on an active
// object, else null.
Camera* mainCamera(Engine& engine);

} // namespace engine
