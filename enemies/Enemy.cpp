/*
 * Drives a wandering character from a frame countdown: when it runs out, a new target, wait and
 * state are drawn together. Each update then probes the ground, turns towards the target, shapes
 * moveDirection by state and hands it to the character controller. The vertical part is carried
 * separately in fallvelocity, which one frame accumulates and the next one applies.
 */
#include "Enemy.h"

#include "engine/base/MathConventions.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/Animation.h"
#include "physics/PhysicsWorld.h"

#include <algorithm>

namespace enemies {

namespace {

// A zero vector stays zero instead of turning into not-a-number.
glm::vec3 normalizedOrZero(glm::vec3 v) {
    float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec3(0.f);
}

} // namespace

// Myself must be settled before the animation lookup, which goes through it; the controller and
// collider come from this object even when Myself points elsewhere.
void Enemy::start() {
    if (!Myself) Myself = &gameObject();
    characterController = gameObject().getComponent<engine::CharacterController>();
    collider_ = gameObject().getComponent<engine::Collider>();
    animation_ = Myself->getComponent<engine::Animation>();
    if (engine::Animation* anim = animation_.get()) anim->playQueued(IdlePose);
}

// The controller's own answer wins; the ray is only a fallback. Its reach is measured from the
// collider's centre, by default 0.1 + 0.1 = 0.2 units. Without a collider the answer is false,
// whatever the controller says.
bool Enemy::GroundChecking() {
    engine::Collider* collider = collider_.get();
    if (!collider) return false;
    if (engine::CharacterController* cc = characterController.get(); cc && cc->isGrounded()) return true;
    engine::PhysicsWorld* world = physics::world(engine());
    if (!world) return false;
    engine::Ray down{collider->bounds().center(), {0.f, -1.f, 0.f}};
    for (const engine::RaycastHit& hit : world->raycastAll(down, DistanceToGround + 0.1f))
        // The probe starts inside the enemy's own collider; that one is not ground.
        if (&hit.gameObject() != &gameObject()) return true;
    return false;
}

void Enemy::update() {
    engine::Engine& e = engine();
    // While time stands still nothing moves, and no decision is taken or counted down.
    if (e.time().timeScale <= 0.f) return;
    const float dt = e.time().deltaTime;
    engine::Transform& t = transform();

    if (timethink <= 0) {
        targetPosition.x = static_cast<float>(e.random().range(-200, 200));
        targetPosition.z = static_cast<float>(e.random().range(-200, 200));
        // Counted in updates, not seconds: a draw of 100 brings the next decision 101 updates
        // later.
        timethink = e.random().range(100, 500);
        state = e.random().range(0, 2);
    } else {
        --timethink;
    }

    isGrounded = GroundChecking();
    // Levelling the target with the enemy keeps the turn horizontal, so it never tilts up or down.
    targetPosition.y = t.position().y;

    glm::vec3 toTarget = normalizedOrZero(targetPosition - t.position());
    // The cap stops a long frame from overshooting: 0.02 s turns a tenth of the way, 0.2 s or more
    // all of it.
    t.setRotation(engine::blend(t.rotation(), engine::lookRotation(toTarget), std::min(dt * 5.f, 1.f)));

    engine::Animation* anim = animation_.get();
    if (state == 0) {
        if (anim) anim->crossFade(RunPose, 0.3f);
        moveDirection = glm::mix(moveDirection, toTarget, std::min(dt * Slip, 1.f));
    } else if (state == 1) {
        if (anim) anim->crossFade(IdlePose, 0.3f);
        moveDirection = glm::vec3(0.f);
    }

    // Overwrites whatever the blend left in y. Speed multiplies the fall too, so a fallvelocity of
    // -2 at Speed 3 drops 6 units per second.
    moveDirection.y = fallvelocity;
    if (engine::CharacterController* cc = characterController.get()) cc->move(moveDirection * Speed * dt);

    if (!isGrounded) fallvelocity += GravityMult * -90.f * dt;
}

void Enemy::describe(engine::TypeBuilder<Enemy>& t) {
    t.field("GravityMult", &Enemy::GravityMult)
        .field("Slip", &Enemy::Slip)
        .field("Myself", &Enemy::Myself)
        .field("Speed", &Enemy::Speed)
        .field("targetPosition", &Enemy::targetPosition)
        .field("timethink", &Enemy::timethink)
        .field("RunPose", &Enemy::RunPose)
        .field("IdlePose", &Enemy::IdlePose)
        .field("DistanceToGround", &Enemy::DistanceToGround)
        .state("fallvelocity", &Enemy::fallvelocity)
        .state("moveDirection", &Enemy::moveDirection)
        .state("state", &Enemy::state)
        .state("isGrounded", &Enemy::isGrounded)
        .state("characterController", &Enemy::characterController)
        .op("GroundChecking", &Enemy::GroundChecking);
}

} // namespace enemies
