#pragma once

#include "WorldLink.h"

#include "engine/base/Bounds.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace engine {

class PhysicsWorld;
class Rigidbody;
template <typename T>
struct TypeBuilder;

// The shape of a collider in its object's own space, before the object's scale. The world compares these to
// notice shape changes made by code (a capsule turned onto another axis, a box resized).
struct ColliderShape {
    enum class Kind { None, Box, Capsule, Mesh };
    Kind kind = Kind::None;
    glm::vec3 center{0.f};
    glm::vec3 size{1.f};  // box
    float radius = 0.5f;  // capsule
    float height = 2.f;   // capsule, end to end, caps included
    int direction = 1;    // capsule axis: 0 = x, 1 = y, 2 = z
    std::shared_ptr<Mesh> mesh;
    bool convex = false;  // mesh: use the convex hull (needed on a moving body)

    bool operator==(const ColliderShape&) const = default;
};

// Something solid (or a trigger volume) on a game object. Without a rigid body on the object or an ancestor it
// is static: it does not move by itself, but follows its transform whenever code moves it.
class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& other);
    Collider& operator=(const Collider&) = delete;
    ~Collider() override;

    // A disabled collider is never hit by rays and touches nothing (default on).
    bool enabled = true;
    // A trigger reports enter and exit instead of colliding (default off).
    bool isTrigger = false;

    // World-space box around the collider, from its transform as it is now.
    Bounds bounds() const;
    // The rigid body this collider moves with: its own object's, else the nearest ancestor's; null for a static
    // collider.
    Rigidbody* attachedRigidbody() const;
    // Enabled and on an object that is active in the hierarchy.
    bool isLive() const;

    virtual ColliderShape shape() const = 0;

    void attached() override;
    void detached() override;
    static void describe(TypeBuilder<Collider>& t);

    // World bookkeeping; a copy starts outside every world.
    using Link = WorldLink;
    Link link_;
};

// A box: centre and full size in the object's own space (default a unit cube about the pivot).
class BoxCollider : public Collider {
public:
    glm::vec3 center{0.f};
    // Full edge lengths; none may be negative.
    glm::vec3 size{1.f};

    // Centre and size become the mesh's bounds (a box made in code for a mesh piece).
    void fitTo(const Mesh& mesh);

    ColliderShape shape() const override;
    static void describe(TypeBuilder<BoxCollider>& t);
};

// A capsule: a cylinder with half-sphere caps along one of the object's axes.
class CapsuleCollider : public Collider {
public:
    glm::vec3 center{0.f};
    // Radius of the cylinder and caps (default 0.5).
    float radius = 0.5f;
    // End to end, caps included (default 2); a height below 2 × radius makes a sphere.
    float height = 2.f;
    // The axis the capsule lies along: 0 = x, 1 = y (default), 2 = z. May be changed at run time.
    int direction = 1;

    ColliderShape shape() const override;
    static void describe(TypeBuilder<CapsuleCollider>& t);
};

// The triangles of a mesh asset (every sub-mesh). On a moving rigid body its convex hull is used.
class MeshCollider : public Collider {
public:
    std::shared_ptr<Mesh> mesh;
    // Use the convex hull of the vertices instead of the triangles (default off).
    bool convex = false;

    ColliderShape shape() const override;
    static void describe(TypeBuilder<MeshCollider>& t);
};

// One point where two colliders touch, in world space.
struct ContactPoint {
    glm::vec3 point{0.f};
    // Points from the other collider towards the receiver's.
    glm::vec3 normal{0.f, 1.f, 0.f};
    // Negative while the two overlap.
    float separation = 0.f;
};

// What a behaviour learns when its object starts touching another collider.
struct Collision {
    // The other collider, and its rigid body (null when it is static).
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    // The other object's velocity minus the receiver's, world units per second.
    glm::vec3 relativeVelocity{0.f};
    std::vector<ContactPoint> contacts;

    GameObject& gameObject() const;
    Transform& transform() const;
};

} // namespace engine
