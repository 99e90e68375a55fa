/*
 * Fires a gun by casting rays rather than launching bodies. For each pellet, shoot bends the view
 * direction through scatter, collects the hits along the ray, and lets the first one outside the
 * shooter's own body take the push, the mark and the damage. The end of the first pellet's ray is
 * kept and handed to showShot, which draws the flash and the tracer from the muzzle. Rays start at
 * aimFrom but the light starts at the muzzle, so the two lines differ slightly and meet at the
 * hit.
 */
#include "FpsWeapon.h"

#include "FpsPlayer.h"

#include "kits/aircombat/DamageReceiver.h"

#include "engine/base/MathConventions.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/Camera.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"

#include <algorithm>

namespace fps {

// An aimFrom that is already set wins. Otherwise the search climbs from the parent and takes the
// nearest camera; if there is none, aimFrom stays empty and shoot falls back to the muzzle.
void FpsWeapon::awake() {
    aircombat::Launcher::awake();
    if (aimFrom) return;
    for (engine::Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<engine::Camera>()) {
            aimFrom = &t->gameObject();
            return;
        }
}

// Picks a point in a disc and uses its two coordinates as angles to the right and upward. With a
// spread of 2, the point (1, 0) gives 2 degrees, a sideways shift of tan 2 = 0.035 per unit
// forward. The up vector must not be parallel to forward, or the cross product has no length.
glm::vec3 FpsWeapon::scatter(glm::vec3 forward, glm::vec3 up) {
    if (spread <= 0.f) return forward;
    glm::vec2 off = engine().random().insideUnitCircle() * glm::radians(spread);
    glm::vec3 right = glm::normalize(glm::cross(up, forward));
    glm::vec3 upward = glm::cross(forward, right);
    return glm::normalize(forward + right * std::tan(off.x) + upward * std::tan(off.y));
}

void FpsWeapon::shoot() {
    engine::Engine& e = engine();
    engine::PhysicsWorld* world = physics::world(e);
    if (!world) return;
    engine::Transform& from = aimFrom ? aimFrom->transform() : muzzleTransform();
    glm::vec3 origin = from.position();
    engine::GameObject* shooter = owner.get();
    // With no owner set, nothing counts as the shooter's own body.
    auto ownBody = [&](engine::GameObject& g) {
        return shooter && (&g == shooter || g.transform().isChildOf(shooter->transform()));
    };
    glm::vec3 firstEnd = origin + from.forward() * range;
    // A pellet count below 1 still casts one ray.
    for (int p = 0; p < std::max(pellets, 1); ++p) {
        glm::vec3 dir = scatter(from.forward(), from.up());
        std::vector<engine::RaycastHit> struck = world->raycastAll({origin, dir}, range);
        // A ray that starts inside a body (a soldier pressed against the muzzle) never meets its surface going
        // out: the same stretch cast back towards the start finds it, and such a body is the first thing hit.
        constexpr float kReach = 1.f;
        for (const engine::RaycastHit& back : world->raycastAll({origin + dir * kReach, -dir}, kReach)) {
            const engine::Collider* c = back.collider;
            // A thin body wholly within reach shows up on the backward ray too, at its far side.
            // Its forward hit proves that the ray did not start inside it: a plate from 0.4 to 0.5
            // is struck at 0.4 going out, so it is skipped here.
            const bool metForward = std::any_of(struck.begin(), struck.end(), [&](const engine::RaycastHit& h) {
                return h.collider == c && h.distance <= kReach;
            });
            if (metForward || ownBody(back.gameObject())) continue;
            // The backward hit lies on the far side of the body, so it is rewritten as a hit at
            // the ray's start, facing the shooter, and put first for the loop below.
            engine::RaycastHit inside = back;
            inside.point = origin;
            inside.normal = -dir;
            inside.distance = 0.f;
            struck.insert(struck.begin(), inside);
            break;
        }
        bool ended = false;
        for (const engine::RaycastHit& hit : struck) {
            engine::GameObject& target = hit.gameObject();
            // The shooter's own body is never in the way.
            if (ownBody(target)) continue;
            // Counted per ray: a shot with 3 of its 8 pellets on bodies adds 3.
            ++hits;
            lastHit = &target;
            if (engine::Rigidbody* body = hit.rigidbody(); body && !body->isKinematic)
                body->addForceAtPosition(dir * hitForce, hit.point, engine::ForceMode::Impulse);
            if (engine::GameObject* mark = impactEffect.get())
                if (engine::GameObject* copy = e.instantiate(*mark, hit.point, engine::lookRotation(hit.normal)))
                    e.destroy(copy, impactLifetime);
            if (p == 0) firstEnd = hit.point;
            ended = true;
            // Damage is dealt per pellet, so 8 pellets on one target deal it 8 times.
            if (aircombat::damageObject(target, damage, shooter)) ++targetHits;
            break;
        }
        if (p == 0 && !ended) firstEnd = origin + dir * range;
    }
    showShot(firstEnd);
}

void FpsWeapon::showShot(glm::vec3 end) {
    engine::Engine& e = engine();
    engine::Transform& m = muzzleTransform();
    const glm::vec3 start = m.position();
    if (engine::GameObject* flash = muzzleFlash.get())
        if (engine::GameObject* copy = e.instantiate(*flash, start, m.rotation())) e.destroy(copy, flashLifetime);
    engine::GameObject* streak = tracer.get();
    const float length = glm::distance(start, end);
    // Streaks under half a unit are left out, which also keeps the division below away from zero.
    if (!streak || length < 0.5f) return;
    const glm::vec3 middle = (start + end) * 0.5f;
    if (engine::GameObject* copy = e.instantiate(*streak, middle, engine::lookRotation((end - start) / length))) {
        glm::vec3& scale = copy->transform().localScale;
        // The copy sits at the midpoint and its z scale is multiplied, so a template one unit long
        // along z, centred on its pivot, spans exactly from muzzle to end.
        scale.z *= length;
        e.destroy(copy, flashLifetime);
    }
}

void FpsWeapon::finaldie() { runBindings(engine(), onFinalDie); }

void FpsWeapon::describe(engine::TypeBuilder<FpsWeapon>& t) {
    t.field("aimFrom", &FpsWeapon::aimFrom)
        .field("range", &FpsWeapon::range)
        .field("pellets", &FpsWeapon::pellets)
        .field("spread", &FpsWeapon::spread)
        .field("hitForce", &FpsWeapon::hitForce)
        .field("impactEffect", &FpsWeapon::impactEffect)
        .field("impactLifetime", &FpsWeapon::impactLifetime)
        .field("onFinalDie", &FpsWeapon::onFinalDie)
        .field("muzzleFlash", &FpsWeapon::muzzleFlash)
        .field("flashLifetime", &FpsWeapon::flashLifetime)
        .field("tracer", &FpsWeapon::tracer)
        .field("recoil", &FpsWeapon::recoil)
        .state("lastHit", &FpsWeapon::lastHit)
        .state("hits", &FpsWeapon::hits)
        .state("targetHits", &FpsWeapon::targetHits)
        .op("finaldie", &FpsWeapon::finaldie);
}

} // namespace fps
