#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/media/Animation.h"
#include "physics/CharacterController.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
template <typename T>
struct TypeBuilder;
}

namespace enemies {

// A soldier that roams the level on foot: every so many frames it picks a random point of the 400 x 400 square
// around the world origin and either runs to it or stands idle, always turning to face it, and falls under
// gravity when it is off the ground. It does not look for the player.
class Enemy : public engine::Behaviour {
public:
    float GravityMult = 1.f;
    // How fast the run direction turns towards a new target, per second.
    float Slip = 10.f;
    // The object whose animation plays the poses; the enemy's own by default.
    engine::Ref<engine::GameObject> Myself;
    // Units per second.
    float Speed = 3.f;
    // The point faced or run to, world coordinates.
    glm::vec3 targetPosition{0.f};
    // Frames left until the next decision.
    int timethink = 0;
    std::string RunPose = "Run";
    std::string IdlePose = "Idle";
    // Reach of the ground probe beyond its fixed 0.1 margin.
    float DistanceToGround = 0.1f;

    // Run-time state.
    float fallvelocity = 0.f;
    glm::vec3 moveDirection{0.f};
    // 0: run to the target, 1: idle.
    int state = 0;
    bool isGrounded = false;
    engine::Ref<engine::CharacterController> characterController;

    bool GroundChecking();

    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<Enemy>& t);

private:
    // Found when it starts, so the per-frame steps need no look-ups.
    engine::Ref<engine::Collider> collider_;
    engine::Ref<engine::Animation> animation_;
};

} // namespace enemies
