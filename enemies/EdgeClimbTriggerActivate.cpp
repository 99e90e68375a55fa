/*
 * Chains trigger volumes: entering this one enables the referenced box, nothing here disables it
 * again, and an unset reference is ignored.
 */
#include "EdgeClimbTriggerActivate.h"

#include "engine/core/TypeRegistry.h"

namespace enemies {

void EdgeClimbTriggerActivate::onTriggerEnter(engine::Collider&) {
    if (engine::BoxCollider* box = triggerToActivate.get()) box->enabled = true;
}

void EdgeClimbTriggerActivate::describe(engine::TypeBuilder<EdgeClimbTriggerActivate>& t) {
    t.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

} // namespace enemies
