#pragma once

#include "Collider.h"

namespace engine {

// Sides touched during the last move.
enum CollisionFlags : unsigned {
    CollisionNone = 0,
    CollisionSides = 1u << 0,
    CollisionAbove = 1u << 1,
    CollisionBelow = 1u << 2,
};

// An upright capsule moved by code: move() sweeps it through the world, stopping at solid colliders and sliding
// along them. Not pushed by anything; triggers see it like a kinematic body.
class CharacterController : public Collider {
public:
    glm::vec3 center{0.f};
    // Default 0.5.
    float radius = 0.5f;
    // End to end, caps included (default 2).
    float height = 2.f;
    // Steepest ground, degrees, that counts as standing on (default 45).
    float slopeLimit = 45.f;
    // Gap kept between the capsule and what it touches, units (default 0.08).
    float skinWidth = 0.08f;

    // Moves by `motion` (world units) with collision and sliding; returns the sides touched.
    unsigned move(glm::vec3 motion);
    // The last move touched ground below (a surface no steeper than slopeLimit).
    bool isGrounded() const { return grounded_; }
    unsigned collisionFlags() const { return flags_; }
    // Distance actually covered by the last move divided by the frame time, units per second.
    glm::vec3 velocity() const { return velocity_; }

    ColliderShape shape() const override;
    static void describe(TypeBuilder<CharacterController>& t);

private:
    bool grounded_ = false;
    unsigned flags_ = CollisionNone;
    glm::vec3 velocity_{0.f};
};

} // namespace engine
