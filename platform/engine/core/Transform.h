#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace engine {

class GameObject;

enum class Space { Self, World };

// A turn about one of an object's own axes with its sine and cosine worked out once: an object that turns by the
// same angle frame after frame keeps one and skips the trigonometry.
struct AxisTurn {
    // 0 x, 1 y, 2 z.
    int axis = 0;
    float degrees = 0.f;
    // Of half the angle.
    float cosHalf = 1.f;
    float sinHalf = 0.f;

    AxisTurn() = default;
    AxisTurn(int axis, float degrees);
};

// Placement of a game object: local position, rotation and scale relative to the parent.
// Conventions: left-handed, y up, z forward, x right; Euler angles in degrees.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    glm::vec3 localPosition{0.f};
    glm::quat localRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale{1.f};

    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    // Re-parents; with worldPositionStays the world pose is kept, else the local pose is.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    bool isChildOf(const Transform& other) const;

    glm::vec3 position() const;
    void setPosition(glm::vec3 world);
    glm::quat rotation() const;
    void setRotation(glm::quat world);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(glm::vec3 degrees);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(glm::vec3 degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;
    glm::vec3 transformPoint(glm::vec3 local) const;
    glm::vec3 inverseTransformPoint(glm::vec3 world) const;
    glm::vec3 transformDirection(glm::vec3 local) const;
    glm::vec3 inverseTransformDirection(glm::vec3 world) const;

    // Moves by the vector, in the object's own axes unless told otherwise.
    void translate(glm::vec3 delta, Space space = Space::Self);
    // Rotates by Euler degrees about the object's own axes unless told otherwise. A turn about one axis only (two
    // angles 0) takes a short path with the same result; a turn of (0, 0, 0) changes nothing.
    void rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
    // The same as rotate() with the turn's one angle about the object's own axis.
    void rotate(const AxisTurn& turn);
    void lookAt(glm::vec3 worldTarget, glm::vec3 worldUp = {0.f, 1.f, 0.f});

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

} // namespace engine
