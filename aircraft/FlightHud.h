#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"

namespace aircraft {

class RERIVE_PLANE_SCRIPT;

// The flight display of the plane in the air: speed, height above what lies below, thrust, the cannons' rounds
// and the bearing and distance of the enemy plane, whose place in view is framed too. It finds the flying plane
// by itself (none: it shows nothing) and only reads.
class FlightHud : public engine::Behaviour {
public:
    engine::Ref<engine::UiText> speedText, altitudeText, throttleText, ammoText, enemyText;
    // The plane to find; optional (no enemy line without it).
    engine::Ref<engine::GameObject> enemy;

    // Run-time state: what the display shows, in its own units.
    float speedKmh = 0.f;
    float altitude = 0.f;
    int thrustPercent = 0;
    // Degrees from the nose to the enemy, positive to the right; metres to it.
    float enemyBearing = 0.f;
    float enemyDistance = 0.f;

    void update() override;
    void onGUI() override;

    static void describe(engine::TypeBuilder<FlightHud>& t);

private:
    engine::Ref<RERIVE_PLANE_SCRIPT> plane_;
    RERIVE_PLANE_SCRIPT* plane();
};

} // namespace aircraft
