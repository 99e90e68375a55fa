#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace controls {

// Rolls its camera about the viewing axis with the scroll wheel, within 45 degrees either way. Pitch and yaw
// stay whatever others set. With a player's weapon handle (above it, else the scene's) the roll lasts only while its scope is
// up: the scope going down levels the horizon. While time stands still nothing rolls.
class CamLook : public engine::Behaviour {
public:
    // Current roll, degrees; 0 at start.
    float rotationZ = 0.f;
    // Roll per unit of scroll input, before the factor 10; default 5.
    float sensitivityZ = 5.f;

    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<CamLook>& t);
};

} // namespace controls
