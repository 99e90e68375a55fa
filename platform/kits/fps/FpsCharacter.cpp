/*
 * Runs a soldier that stands still, watches for a target and shoots at it. Each running frame,
 * update picks the target, checks distance and line of sight, and adds the frame to seenFor or
 * resets it. While the target is seen the body turns towards it, and once the delay has passed and
 * the body roughly faces it, the eye is turned and the weapon fired. The weapon takes its rays
 * from the eye, so the eye must be set before the shot.
 */
#include "FpsCharacter.h"

#include "FpsPlayer.h"
#include "FpsWeapon.h"

#include "engine/base/MathConventions.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"

#include <cmath>

namespace fps {

void FpsCharacter::OnDead(engine::GameObject*) { runBindings(engine(), onDeath); }

void FpsCharacter::awake() {
    // The eye is settled before the weapon, because a gun with no aimFrom of its own is handed
    // this eye below.
    if (!eye) eye = &gameObject();
    if (!weapon) weapon = gameObject().getComponentInChildren<aircombat::Launcher>(true);
    if (aircombat::Launcher* w = weapon.get()) {
        w->owner = &gameObject();
        if (auto* gun = dynamic_cast<FpsWeapon*>(w); gun && !gun->aimFrom) gun->aimFrom = eye.get();
    }
}

engine::GameObject* FpsCharacter::currentTarget() {
    if (engine::GameObject* t = target.get(); t && t->activeInHierarchy()) return t;
    return engine().findWithTag(targetTag);
}

// The first hit that is not part of this character decides, so the loop relies on hits coming
// nearest first. If nothing is struck the way counts as open, even when the ray misses the
// target's own colliders.
bool FpsCharacter::inTheOpen(engine::GameObject& prey, glm::vec3 from, glm::vec3 to) {
    engine::PhysicsWorld* world = physics::world(engine());
    if (!world) return true;
    glm::vec3 d = to - from;
    float length = glm::length(d);
    if (length < 1e-3f) return true;
    for (const engine::RaycastHit& hit : world->raycastAll({from, d / length}, length)) {
        engine::GameObject& struck = hit.gameObject();
        if (&struck == &gameObject() || struck.transform().isChildOf(transform())) continue;
        return &struck == &prey || struck.transform().isChildOf(prey.transform());
    }
    return true;
}

void FpsCharacter::update() {
    engine::Engine& e = engine();
    float dt = e.time().deltaTime;
    if (dt <= 0.f) return;
    engine::GameObject* prey = currentTarget();
    engine::Transform& aim = eye ? eye->transform() : transform();
    glm::vec3 aimPoint = prey ? prey->transform().position() + glm::vec3(0.f, aimHeight, 0.f) : glm::vec3(0.f);
    seesTarget = prey && glm::distance(aim.position(), aimPoint) <= sightRange && inTheOpen(*prey, aim.position(), aimPoint);
    if (!seesTarget) {
        // One frame without sight starts the reaction time over.
        seenFor = 0.f;
        return;
    }
    seenFor += dt;
    // The body turns about the vertical; the eye looks straight at the target.
    glm::vec3 flat = aimPoint - transform().position();
    flat.y = 0.f;
    float facingError = 0.f;
    if (glm::length(flat) > 1e-3f) {
        glm::quat want = engine::lookRotation(flat);
        float angle = engine::angleBetween(transform().forward(), flat);
        facingError = angle;
        // The slerp fraction is this frame's turn over the angle left: at 120 degrees per second,
        // 0.02 s and 48 degrees to go, 2.4 / 48 = 0.05. The cap of 1 stops it from overshooting.
        if (angle > 1e-3f)
            transform().setRotation(glm::slerp(transform().rotation(), want, std::min(1.f, turnSpeed * dt / angle)));
    }
    aircombat::Launcher* w = weapon.get();
    // The error is the one measured before this frame's turn, so a body that has just come within
    // 10 degrees fires a frame later.
    if (!w || seenFor < reactionTime || facingError > 10.f || !w->canFire()) return;
    glm::vec2 off = e.random().insideUnitCircle() * aimError;
    glm::quat straight = engine::lookRotation(aimPoint - aim.position());
    // Multiplied on the right, the error tilts the eye about its own axes: off.y as pitch, off.x
    // as yaw.
    aim.setRotation(straight * engine::fromEuler({off.y, off.x, 0.f}));
    w->fire();
}

void FpsCharacter::describe(engine::TypeBuilder<FpsCharacter>& t) {
    t.field("target", &FpsCharacter::target)
        .field("targetTag", &FpsCharacter::targetTag)
        .field("eye", &FpsCharacter::eye)
        .field("weapon", &FpsCharacter::weapon)
        .field("sightRange", &FpsCharacter::sightRange)
        .field("turnSpeed", &FpsCharacter::turnSpeed)
        .field("reactionTime", &FpsCharacter::reactionTime)
        .field("aimError", &FpsCharacter::aimError)
        .field("aimHeight", &FpsCharacter::aimHeight)
        .field("onDeath", &FpsCharacter::onDeath)
        .state("seesTarget", &FpsCharacter::seesTarget)
        .state("seenFor", &FpsCharacter::seenFor);
}

} // namespace fps
