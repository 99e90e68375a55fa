#include "DetectTarget.h"

#include "physics/Collider.h"
#include "kits/rifle/RifleInputController.h"

namespace range {

void DetectTarget::fixedUpdate() {
    engine::PhysicsWorld& world = physics::attach(engine());
    hit = world.raycast({transform().position(), transform().forward()}, 1500.f);
    if (hit) {
        engine().log().info("There is something in front of the object!");
        if (hit->collider->gameObject().tag == "BreakableGlass") {
            engine().log().info(hit->collider->gameObject().name);
            // The rifle's own checks decide whether a shot leaves.
            if (rifle::Rifle* gun = rifle::findActiveRifle(engine()))
                gun->fire();
            else
                logError("no active rifle to fire");
        }
    }
    // The red line from RayPosition is an editor aid; nothing draws it in the game.
}

void DetectTarget::describe(engine::TypeBuilder<DetectTarget>& t) { t.field("RayPosition", &DetectTarget::RayPosition); }

} // namespace range
