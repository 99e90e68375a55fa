#pragma once

#include "engine/core/Engine.h"
#include "physics/PhysicsWorld.h"

#include <optional>

namespace range {

// An auto-trigger: every physics step it looks straight ahead and fires the rifle while a bottle is in line.
class DetectTarget : public engine::Behaviour {
public:
    // Origin of the diagnostic line (drawn only by editor tools).
    engine::Ref<engine::GameObject> RayPosition;

    void fixedUpdate() override;

    // The last ray hit, if the last look found something.
    const std::optional<engine::RaycastHit>& lastHit() const { return hit; }

    static void describe(engine::TypeBuilder<DetectTarget>& t);

private:
    std::optional<engine::RaycastHit> hit;
};

} // namespace range
