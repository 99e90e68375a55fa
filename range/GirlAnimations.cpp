/*
 * Drives the walker as a small state machine held in move: she paces between two trigger zones,
 * stops to applaud a broken bottle, and falls when shot. Triggers set her heading and clip, while
 * update only steps her forward in a walking state. Applause and death are timed with named
 * invokes, and death ends by failing the level through the game manager. The static instance set
 * in start is how the bottles reach her.
 */
#include "GirlAnimations.h"

#include "SoundsClinkshot.h"

#include "levelplay/GameManager_KT7.h"

#include "engine/base/MathConventions.h"
#include "physics/Physics.h"

#include <fmt/format.h>

namespace range {

engine::Ref<GirlAnimations> GirlAnimations::instance;

void GirlAnimations::start() {
    // With several walkers in a scene, the last one to start is the one others reach.
    instance = this;
    anim = gameObject().getComponent<engine::Animator>();
    invoke("WalkRight", 0.f);
}

void GirlAnimations::update() {
    // Both directions use the same forward step, because turning her is what reverses the walk.
    // Applauding and Dead match neither test, so she stands still.
    if (move == WalkerState::WalkingLeft || move == WalkerState::WalkingRight) RightMove();
}

void GirlAnimations::onTriggerEnter(engine::Collider& other) {
    const std::string& tag = other.gameObject().tag;
    if (tag == "path01") {
        play("step_left");
        WalkLeft();
        // Only a walking state is swapped, so touching a zone while applauding or dead does not
        // set her moving again.
        if (move == WalkerState::WalkingRight) move = WalkerState::WalkingLeft;
    }
    if (tag == "path02") {
        turnTo(90.f);
        play("step_right");
        if (move == WalkerState::WalkingLeft) move = WalkerState::WalkingRight;
    }
}

void GirlAnimations::play(const char* state) {
    if (!anim) {
        logError("no Animator for \"{}\"", state);
        return;
    }
    anim->play(state);
}

// The yaw is absolute, not added to the present heading, so entering the same zone twice does not
// turn her further.
void GirlAnimations::turnTo(float yaw) {
    const glm::quat q = transform().localRotation;
    transform().localRotation = engine::fromEuler({q.x, yaw, q.z});
}

// Plays the clip only; neither heading nor move changes.
void GirlAnimations::WalkRight() { play("step_right"); }

void GirlAnimations::WalkLeft() { turnTo(-90.f); }

void GirlAnimations::RightMove() {
    // The step is along her own z axis and scaled by frame time: speed 2 over a 0.02 s frame gives
    // 0.04 units.
    transform().translate({0.f, 0.f, girlSpeed * engine().time().deltaTime});
}

void GirlAnimations::LeftMove() {
    transform().translate({0.f, 0.f, -girlSpeed * engine().time().deltaTime});
}

void GirlAnimations::ClappingAnim() {
    play("clapping");
    SoundsClinkshot* board = SoundsClinkshot::instance.get();
    if (!board) {
        logError("no SoundsClinkshot for the applause");
        return;
    }
    board->ClapFunction();
    // Leaving the walking states is what stops update from stepping her during the applause.
    move = WalkerState::Applauding;
    auto* body = gameObject().getComponent<engine::Rigidbody>();
    if (!body) {
        logError("no Rigidbody");
        return;
    }
    // Physics forces no longer move her. AfterClapping leaves this on; DeathAnim turns it off so
    // that she can fall.
    body->isKinematic = true;
    invoke("AfterClapping", 3.f);
}

void GirlAnimations::AfterClapping() {
    play("step_left");
    // Her heading is not touched, so she walks on the way she was facing, and the next zone brings
    // clip, heading and state back into line.
    move = WalkerState::WalkingLeft;
}

void GirlAnimations::DeathAnim() {
    // Set ahead of every check below, so the manager learns of the shot even when a later part is
    // missing. The manager is optional here, but gameOverGirlKilled needs it.
    if (auto* manager = levelplay::GameManager_KT7::instance.get()) manager->walkerShot = true;
    SoundsClinkshot* board = SoundsClinkshot::instance.get();
    if (!board) {
        logError("no SoundsClinkshot for the death cue");
        return;
    }
    board->GirlKilledFunction();
    play("death");
    auto* body = gameObject().getComponent<engine::Rigidbody>();
    auto* capsule = gameObject().getComponent<engine::CapsuleCollider>();
    if (!body || !capsule) {
        logError("no Rigidbody or CapsuleCollider");
        return;
    }
    // Rotation is freed so that the body can topple; GirlFreezeRotation locks it again 0.8 s
    // later, which ends the tumbling.
    body->constraints = engine::RigidbodyConstraints::None;
    // Lying along her forward direction.
    capsule->direction = 2;
    body->isKinematic = false;
    transform().localRotation = engine::fromEuler({-22.f, 180.f, 0.f});
    move = WalkerState::Dead;
    invoke("GirlFreezeRotation", 0.8f);
    // The first two waypoints must be set: a missing one returns before the level's failure is
    // scheduled.
    for (size_t i = 0; i < 2; ++i) {
        if (i >= WaypointsAry.size() || !WaypointsAry[i]) {
            logError("WaypointsAry[{}] is missing", i);
            return;
        }
        WaypointsAry[i]->setActive(false);
    }
    engine().log().info(fmt::format("Value of Move {}", static_cast<int>(move)));
    // The delay leaves time for the fall: rotation locks at 0.8 s, and the level fails at 2 s.
    invoke("gameOverGirlKilled", 2.f);
}

void GirlAnimations::GirlFreezeRotation() {
    if (auto* body = gameObject().getComponent<engine::Rigidbody>())
        body->constraints = engine::RigidbodyConstraints::FreezeRotation;
    else
        logError("no Rigidbody");
}

void GirlAnimations::gameOverGirlKilled() {
    auto* manager = levelplay::GameManager_KT7::instance.get();
    if (!manager) {
        logError("no GameManager_KT7 to fail the level");
        return;
    }
    manager->OnFail();
}

void GirlAnimations::RotateDiedGirl() {
    transform().localRotation = engine::fromEuler({-30.f, 170.f, 0.f});
    if (auto* body = gameObject().getComponent<engine::Rigidbody>())
        body->useGravity = enabled();
    else
        logError("no Rigidbody");
}

// The strings passed to invoke above appear here as op names, so a rename has to be made in both
// places.
void GirlAnimations::describe(engine::TypeBuilder<GirlAnimations>& t) {
    t.field("anim", &GirlAnimations::anim)
        .field("WaypointsAry", &GirlAnimations::WaypointsAry)
        .field("girlSpeed", &GirlAnimations::girlSpeed)
        .state("move", &GirlAnimations::move)
        .op("DeathAnim", &GirlAnimations::DeathAnim)
        // A bullet that hits her body kills her, whatever else it does with the hit.
        .op("OnBulletHit", &GirlAnimations::DeathAnim)
        .op("ClappingAnim", &GirlAnimations::ClappingAnim)
        .op("WalkRight", &GirlAnimations::WalkRight)
        .op("WalkLeft", &GirlAnimations::WalkLeft)
        .op("RightMove", &GirlAnimations::RightMove)
        .op("LeftMove", &GirlAnimations::LeftMove)
        .op("AfterClapping", &GirlAnimations::AfterClapping)
        .op("gameOverGirlKilled", &GirlAnimations::gameOverGirlKilled)
        .op("GirlFreezeRotation", &GirlAnimations::GirlFreezeRotation)
        .op("RotateDiedGirl", &GirlAnimations::RotateDiedGirl);
}

} // namespace range
