#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "physics/Collider.h"

namespace enemies {

// Switches another trigger volume on when anything enters its own.
class EdgeClimbTriggerActivate : public engine::Behaviour {
public:
    engine::Ref<engine::BoxCollider> triggerToActivate;

    void onTriggerEnter(engine::Collider& other) override;

    static void describe(engine::TypeBuilder<EdgeClimbTriggerActivate>& t);
};

} // namespace enemies
