/*
 * Resolves each shot at once with rays instead of a flying projectile. awake settles where the
 * rays start, and shoot casts one scattered ray per pellet, skips the shooter's own body and
 * applies push, mark and damage to the first other object struck. Every pellet deals the full
 * damage, so eight pellets on one target damage it eight times.
 */
#include "FpsWeapon.h"

#include "FpsPlayer.h"

#include "kits/aircombat/DamageReceiver.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/MathConventions.h"
#include "engine/TypeRegistry.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"

namespace fps {

void FpsWeapon::awake() {
    aircombat::Launcher::awake();
    if (aimFrom) return;
    // The search begins at the parent and takes the nearest camera above; a camera on the gun's
    // own object is not considered.
    for (engine::Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<engine::Camera>()) {
            aimFrom = &t->gameObject();
            return;
        }
}

// Builds a right and an upward axis around forward and offsets along them by the tangent of a
// random angle. An offset of 45 degrees to the right adds one whole right vector (tan 45 = 1),
// which normalizes to exactly 45 degrees. It needs an up that is not parallel to forward.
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
    // A pellet count of zero or less still fires one ray.
    for (int p = 0; p < std::max(pellets, 1); ++p) {
        glm::vec3 dir = scatter(from.forward(), from.up());
        // The loop stops at the first hit that is not the shooter, so it needs the hits ordered
        // from nearest to farthest; otherwise a shot could strike something behind a wall.
        for (const engine::RaycastHit& hit : world->raycastAll({origin, dir}, range)) {
            engine::GameObject& struck = hit.gameObject();
            // The shooter's own body is never in the way.
            if (shooter && (&struck == shooter || struck.transform().isChildOf(shooter->transform()))) continue;
            // Counts rays, not shots: one shot of five pellets can add up to five.
            ++hits;
            lastHit = &struck;
            if (engine::Rigidbody* body = hit.rigidbody(); body && !body->isKinematic)
                body->addForceAtPosition(dir * hitForce, hit.point, engine::ForceMode::Impulse);
            if (engine::GameObject* mark = impactEffect.get())
                if (engine::GameObject* copy = e.instantiate(*mark, hit.point, engine::lookRotation(hit.normal)))
                    e.destroy(copy, impactLifetime);
            aircombat::damageObject(struck, damage, shooter);
            break;
        }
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
        .state("lastHit", &FpsWeapon::lastHit)
        .state("hits", &FpsWeapon::hits)
        .op("finaldie", &FpsWeapon::finaldie);
}

} // namespace fps
