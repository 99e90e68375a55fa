#include "Bullet.h"

#include "ActionCamera.h"
#include "ActionPreset.h"
#include "BulletTarget.h"

#include "engine/base/MathConventions.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Settings.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace bullettime {

namespace {

// The hit hooks of one engine, kept with it: another engine's tools never see its shots.
struct HitHooks {
    // The map's sorted keys give the hooks their name order.
    std::map<std::string, Bullet::HitHook> byName;
};

// Each step's ray reaches back this far, world units: a ray that starts closer to a surface than the physics
// shapes' collision margin does not see it.
constexpr float kStepOverlap = 0.05f;

bool under(const engine::Transform& t, const engine::GameObject* root) {
    return root && (&t == &root->transform() || t.isChildOf(root->transform()));
}

} // namespace

void Bullet::setHitHook(engine::Engine& e, const std::string& name, HitHook hook) {
    auto& hooks = e.extension<HitHooks>().byName;
    if (hook) hooks[name] = std::move(hook);
    else hooks.erase(name);
}

// A bending flight turns the bullet along each step's chord before the step's ray is cast.
glm::vec3 Bullet::direction() const { return transform().forward(); }

// Slow motion shortens the step along with the physics step: at speed 300 a step of 0.02 covers 6
// units, and one of 0.006 covers 1.8.
float Bullet::stepLength() const { return speed * engine().time().fixedDeltaTime; }

bool Bullet::ignores(const engine::Collider& c) const {
    const engine::Transform& t = c.transform();
    return under(t, &gameObject()) || under(t, shooter.get());
}

std::vector<engine::RaycastHit> Bullet::castAhead(float length, float back) {
    std::vector<engine::RaycastHit> out;
    engine::PhysicsWorld* world = physics::world(engine());
    if (!world || length <= 0.f) return out;
    glm::vec3 dir = direction();
    for (auto& h : world->raycastAll({transform().position() - dir * back, dir}, length + back, hitMask, hitTriggers))
        if (h.collider && !ignores(*h.collider)) {
            // Takes the extra stretch behind the bullet off again: with 0.05 back, a hit at 1.05
            // counts as 1. One found behind the bullet would be negative and becomes 0.
            h.distance = std::max(h.distance - back, 0.f);
            out.push_back(h);
        }
    return out;
}

void Bullet::start() {
    engine::Engine& e = engine();
    e.destroy(&gameObject(), lifeTime);
    // With the bullet camera off the shot flies at the game's own speed and the view stays the player's.
    const bool cameraOff = e.settings().choiceName(engine::setting::BulletCamera) == "off";
    if (ActionCamera* cam = e.findObjectOfType<ActionCamera>(); cam && cam->isActiveAndEnabled() && !cameraOff)
        preset = cam->choosePreset();
    velocity = transform().forward() * speed;
    if (ActionPreset* p = preset.get()) p->Shoot(*this);

    // The first ray covers the flight of the first physics step. A bullet that hits at once is not followed.
    bool stoppedAtOnce = flyStep(false);
    firstRayHit = hitCount > 0;
    if (stoppedAtOnce || firstRayHit) return;
    if (ActionPreset* p = preset.get())
        for (auto& h : castAhead(detectorLength))
            if (auto* target = h.gameObject().getComponent<BulletTarget>()) {
                targetDetected = true;
                p->FirstDetected(*this, *target, h.point);
            }
}

void Bullet::resolveNow() {
    if (stopped) return;
    // The rest of the flight at once: a straight bullet in one ray to the end of its reach, one that falls or
    // drifts step by step along its curve for what is left of its life.
    if (!curved()) {
        travel(speed * lifeTime, nullptr, !firstRayHit);
        return;
    }
    const float dt = engine().time().fixedDeltaTime;
    if (dt <= 0.f) return;
    for (int steps = static_cast<int>(std::ceil((lifeTime - flightTime) / dt)); steps > 0 && !stopped; --steps)
        flyStep(!firstRayHit);
}

void Bullet::fixedUpdate() {
    if (stopped) return;
    if (!targetDetected && !firstRayHit)
        if (ActionPreset* p = preset.get())
            for (auto& h : castAhead(detectorLength))
                if (auto* target = h.gameObject().getComponent<BulletTarget>()) {
                    targetDetected = true;
                    p->TargetDetected(*this, *target, h.point);
                    break;
                }
    flyStep(!firstRayHit);
}

bool Bullet::flyStep(bool reportHits) {
    if (stopped) return true;
    float length = stepLength();
    glm::vec3 next(0.f);
    if (curved()) {
        // Constant acceleration over the step: the exact point of the curve at its end, and the chord to it.
        const float dt = engine().time().fixedDeltaTime;
        next = transform().position() + velocity * dt + acceleration * (0.5f * dt * dt);
        velocity += acceleration * dt;
        const glm::vec3 chord = next - transform().position();
        length = glm::length(chord);
        if (length > 1e-6f) transform().setRotation(engine::lookRotation(chord / length));
        flightTime += dt;
    } else {
        flightTime += engine().time().fixedDeltaTime;
    }
    return travel(length, curved() ? &next : nullptr, reportHits);
}

bool Bullet::travel(float length, const glm::vec3* curveEnd, bool reportHits) {
    std::vector<engine::RaycastHit> hits = castAhead(length, kStepOverlap);
    for (const engine::RaycastHit& h : hits) {
        if (h.collider->isTrigger) {
            if (std::any_of(passed_.begin(), passed_.end(), [&](auto& r) { return r.get() == h.collider; })) continue;
            passed_.emplace_back(h.collider);
        }
        handleHit(h, reportHits);
        if (!h.collider->isTrigger) {
            distanceFlown += h.distance;
            stop();
            return true;
        }
    }
    transform().setPosition(curveEnd ? *curveEnd : transform().position() + direction() * length);
    distanceFlown += length;
    return false;
}

void Bullet::handleHit(const engine::RaycastHit& hit, bool reportHits) {
    ++hitCount;
    engine::Engine& e = engine();
    engine::GameObject& struck = hit.gameObject();
    // Colliders without a rigid body are neither pushed nor told, but hooks, effect and damage
    // below still apply to them.
    if (engine::Rigidbody* body = hit.collider->attachedRigidbody()) {
        if (!body->isKinematic) body->addForceAtPosition(direction() * hitForce, hit.point, engine::ForceMode::Impulse);
        // Copy first: a receiver may add components.
        std::vector<engine::Component*> receivers;
        for (auto& c : struck.components())
            if (c->typeInfo() && c->typeInfo()->findOp("OnBulletHit")) receivers.push_back(c.get());
        for (engine::Component* c : receivers) e.callOperation(*c, "OnBulletHit");
    }
    if (const auto& hooks = e.extension<HitHooks>().byName; !hooks.empty()) {
        // Copy first: a hook may add or remove hooks.
        auto copy = hooks;
        for (auto& [name, hook] : copy) hook(*this, hit);
    }

    if (engine::GameObject* original = impactEffect.get()) {
        // A zero normal gives no direction to face, so the effect is turned back against the
        // flight.
        glm::vec3 n = hit.normal == glm::vec3(0.f) ? -direction() : hit.normal;
        if (engine::GameObject* fx = e.instantiate(*original, hit.point, engine::lookRotation(n))) {
            fx->setActive(true);
            e.destroy(fx, impactEffectLifeTime);
        }
    }
    // Triggers stop here: they get no damage and no report to the preset, and the bullet must not
    // be moved to the hit point, since its step is not finished.
    if (hit.collider->isTrigger) return;

    auto* target = struck.getComponent<BulletTarget>();
    if (target && reportHits)
        if (ActionPreset* p = preset.get()) p->TargetHited(*this, *target, hit.point);
    // Moved before the target is told, so the target finds the bullet at the point of impact.
    transform().setPosition(hit.point);
    if (!target) return;
    target->onBulletHit(*this, hit);
    struck.sendMessageUpwards("ApplyDamage", damage);
}

void Bullet::stop() {
    // Set before the removal is requested, so that a further physics step on this bullet does
    // nothing.
    stopped = true;
    engine().destroy(&gameObject());
}

void Bullet::onDestroy() {
    // Reached after a solid hit as well as at the end of the lifetime; the preset tells the two
    // apart by whether a target hit was reported.
    if (ActionPreset* p = preset.get()) p->BulletDestroyed(*this);
}

void Bullet::describe(engine::TypeBuilder<Bullet>& t) {
    t.field("speed", &Bullet::speed)
        .field("damage", &Bullet::damage)
        .field("hitForce", &Bullet::hitForce)
        .field("detectorLength", &Bullet::detectorLength)
        .field("lifeTime", &Bullet::lifeTime)
        .field("acceleration", &Bullet::acceleration)
        .field("hitMask", &Bullet::hitMask)
        .field("hitTriggers", &Bullet::hitTriggers)
        .field("impactEffect", &Bullet::impactEffect)
        .field("impactEffectLifeTime", &Bullet::impactEffectLifeTime)
        .state("shooter", &Bullet::shooter)
        .state("firstRayHit", &Bullet::firstRayHit)
        .state("targetDetected", &Bullet::targetDetected)
        .state("stopped", &Bullet::stopped)
        .state("distanceFlown", &Bullet::distanceFlown)
        .state("hitCount", &Bullet::hitCount)
        .state("velocity", &Bullet::velocity)
        .state("flightTime", &Bullet::flightTime)
        .op("SetShooter", &Bullet::setShooter);
}

} // namespace bullettime
