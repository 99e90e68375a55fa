/*
 * Steers an aircraft each frame through three modes: circling a ring, diving at a target and
 * flying off again. update() finds the target, lets the mode switch at most once, picks a goal
 * point, turns towards it and then moves along the nose, so the path always lags behind the goal.
 * Shots go through the WeaponController, whose launcher decides whether one really leaves.
 */
#include "AIPilot.h"

#include "engine/base/MathConventions.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace aircombat {

void AIPilot::awake() {
    if (!weapons) weapons = gameObject().getComponentInChildren<WeaponController>(true);
}

engine::GameObject* AIPilot::currentTarget() {
    // A target that is gone or inactive falls through to the tag search.
    if (engine::GameObject* t = target.get(); t && t->activeInHierarchy()) return t;
    return engine().findWithTag(targetTag);
}

glm::vec3 AIPilot::patrolPoint() const {
    // A point a little further round the ring than where it is now, so it keeps circling.
    glm::vec3 from = transform().position() - patrolCentre;
    // The angle is measured from +z towards +x, so sin gives x and cos gives z below. With the
    // centre at the origin, a pilot at (0, y, 90) heads for about (51.6, 45, 73.7).
    float angle = std::atan2(from.x, from.z) + glm::radians(35.f);
    return patrolCentre + glm::vec3(std::sin(angle) * patrolRadius, patrolHeight, std::cos(angle) * patrolRadius);
}

void AIPilot::turnTowards(glm::vec3 point, float dt) {
    engine::Transform& t = transform();
    glm::vec3 to = point - t.position();
    if (glm::length(to) < 1e-3f) return;
    glm::vec3 want = glm::normalize(to);
    float angle = engine::angleBetween(t.forward(), want);
    // Also keeps the division by angle below away from zero.
    if (angle < 1e-3f) return;
    glm::quat goal = engine::lookRotation(want);
    // The share of the turn made this frame: 45 degrees a second over 0.02 s with 90 degrees to go
    // gives 0.01. The cap at 1 stops it overshooting.
    t.setRotation(glm::slerp(t.rotation(), goal, std::min(1.f, turnRate * dt / angle)));
}

void AIPilot::update() {
    float dt = engine().time().deltaTime;
    if (dt <= 0.f) return;
    engine::Transform& t = transform();
    modeTime += dt;
    engine::GameObject* prey = currentTarget();
    glm::vec3 toPrey{0.f};
    float distance = 0.f;
    if (prey) {
        // Aims one unit above the target's origin.
        toPrey = prey->transform().position() + glm::vec3(0.f, 1.f, 0.f) - t.position();
        distance = glm::length(toPrey);
    }
    auto enter = [&](Mode m) {
        mode = m;
        modeTime = 0.f;
    };
    switch (mode) {
    case Mode::Patrol:
        if (prey && distance < attackRange && glm::dot(toPrey, t.forward()) > 0.f) enter(Mode::Attack);
        break;
    case Mode::Attack:
        // The wider limit, 210 units for a range of 140, stops the mode flickering at the edge of
        // the range. A missing target also leaves Attack here, so toPrey is never used unset as a
        // goal.
        if (!prey || distance > attackRange * 1.5f || distance < breakOffRange || glm::dot(toPrey, t.forward()) < 0.f)
            enter(Mode::BreakOff);
        break;
    case Mode::BreakOff:
        // BreakOff steers for the ring just as Patrol does; it differs only in refusing to attack
        // until its time is up.
        if (modeTime >= breakOffTime) enter(Mode::Patrol);
        break;
    }

    glm::vec3 goal = mode == Mode::Attack ? t.position() + toPrey : patrolPoint();
    // Never into the ground: below the floor it climbs whatever it was doing.
    if (t.position().y < minHeight) goal = t.position() + t.forward() * 10.f + glm::vec3(0.f, 20.f, 0.f);
    else goal.y = std::max(goal.y, minHeight);
    turnTowards(goal, dt);
    t.setPosition(t.position() + t.forward() * (speed * dt));

    if (mode == Mode::Attack && prey && distance < attackRange && engine::angleBetween(t.forward(), toPrey) <= fireCone)
        if (WeaponController* w = weapons.get()) w->Fire();
}

void AIPilot::describe(engine::TypeBuilder<AIPilot>& t) {
    t.field("speed", &AIPilot::speed)
        .field("turnRate", &AIPilot::turnRate)
        .field("target", &AIPilot::target)
        .field("targetTag", &AIPilot::targetTag)
        .field("patrolCentre", &AIPilot::patrolCentre)
        .field("patrolRadius", &AIPilot::patrolRadius)
        .field("patrolHeight", &AIPilot::patrolHeight)
        .field("minHeight", &AIPilot::minHeight)
        .field("attackRange", &AIPilot::attackRange)
        .field("fireCone", &AIPilot::fireCone)
        .field("breakOffRange", &AIPilot::breakOffRange)
        .field("breakOffTime", &AIPilot::breakOffTime)
        .field("weapons", &AIPilot::weapons)
        .state("mode", &AIPilot::mode)
        .state("modeTime", &AIPilot::modeTime);
}

} // namespace aircombat
