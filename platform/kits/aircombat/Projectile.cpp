/*
 * Moves a shot by casting a ray over each frame's path before taking the step. start() books the
 * removal at the end of its life, and a hit in update() passes the damage on and removes it
 * sooner.
 */
#include "Projectile.h"

#include "DamageReceiver.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"

namespace aircombat {

void Projectile::start() { engine().destroy(&gameObject(), lifeTime); }

void Projectile::update() {
    engine::Engine& e = engine();
    // At 150 units a second a 0.02 s frame covers 3 units, enough to jump a thin wall if only the
    // end point were tested.
    float step = speed * e.time().deltaTime;
    if (step <= 0.f || gameObject().isMarkedForRemoval()) return;
    engine::Transform& t = transform();
    glm::vec3 from = t.position(), dir = t.forward();
    engine::GameObject* shooter = owner.get();
    // The first hit that is not the shooter ends the flight, so this relies on hits coming nearest
    // first.
    if (engine::PhysicsWorld* world = physics::world(e))
        for (const engine::RaycastHit& hit : world->raycastAll({from, dir}, step)) {
            engine::GameObject& struck = hit.gameObject();
            // Its own shooter is never in the way.
            if (shooter && (&struck == shooter || struck.transform().isChildOf(shooter->transform()))) continue;
            t.setPosition(hit.point);
            damageObject(struck, damage, shooter);
            e.destroy(&gameObject());
            return;
        }
    t.setPosition(from + dir * step);
}

void Projectile::describe(engine::TypeBuilder<Projectile>& t) {
    t.field("speed", &Projectile::speed)
        .field("lifeTime", &Projectile::lifeTime)
        .field("damage", &Projectile::damage)
        .field("owner", &Projectile::owner);
}

} // namespace aircombat
