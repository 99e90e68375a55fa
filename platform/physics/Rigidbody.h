#pragma once

#include "WorldLink.h"

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class PhysicsWorld;
template <typename T>
struct TypeBuilder;

// Axes a rigid body may not move along or turn about (world axes). Flags; combine with |.
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = 7u,
    FreezeRotation = 56u,
    FreezeAll = 63u,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr bool hasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) == static_cast<unsigned>(flag);
}

// How a force-like vector is applied.
enum class ForceMode {
    Force,           // newtons, spread over the next physics step (mass counts)
    Acceleration,    // units / s², over the next step (mass ignored)
    Impulse,         // newton-seconds, at once (mass counts)
    VelocityChange,  // units / s, at once (mass ignored)
};

// Puts its object under physics. A dynamic body moves by forces and gravity and writes its object's transform
// after every physics step; a kinematic one follows its transform as code moves it and pushes dynamic bodies.
// Its shape is made of the colliders on its object and on children that have no rigid body of their own.
class Rigidbody : public Component {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    Rigidbody& operator=(const Rigidbody&) = delete;
    ~Rigidbody() override;

    // Kilograms (default 1); must be above 0.
    float mass = 1.f;
    // Linear damping per second (default 0).
    float drag = 0.f;
    // Angular damping per second (default 0.05).
    float angularDrag = 0.05f;
    // Moved by code, not by forces (default off). May be switched at run time.
    bool isKinematic = false;
    // Gravity pulls it (default on).
    bool useGravity = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // Bodies sharing a non-zero ignore group never touch one another, though each still meets everything else
    // (the pieces of one shattered object); 0 (default): no group. Take one from PhysicsWorld::newIgnoreGroup.
    unsigned ignoreGroup = 0;

    // Units per second, world space.
    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 v);
    // Radians per second about world axes.
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(glm::vec3 w);

    // Pushes through the centre of mass.
    void addForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    // Pushes at a world point (turns the body when off-centre).
    void addForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode = ForceMode::Force);
    // Turns about world axes.
    void addTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    // A push away from `centre`: full `strength` at the centre, falling off linearly to nothing at `radius`
    // (radius 0: full strength at any distance); nothing beyond the radius. `upwardsModifier` lowers the centre
    // by that much, so bodies are thrown up more.
    void addExplosionForce(float strength, glm::vec3 centre, float radius, float upwardsModifier = 0.f,
                           ForceMode mode = ForceMode::Force);

    // The body's pose in the world (as of the last step or code move).
    glm::vec3 position() const;
    glm::quat rotation() const;

    void attached() override;
    void detached() override;
    static void describe(TypeBuilder<Rigidbody>& t);

    // World bookkeeping; a copy starts outside every world.
    using Link = WorldLink;
    Link link_;
};

} // namespace engine
