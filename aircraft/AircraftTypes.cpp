/*
 * Adds the eight aircraft component types to the engine's type registry. The template argument
 * picks the class and the string is the name it is registered under; each string here repeats its
 * class name exactly.
 */
#include "AircraftTypes.h"

#include "FlightHud.h"
#include "Plane_AI.h"
#include "Plane_Player.h"
#include "PlaneGuns.h"
#include "PlaneHangar.h"
#include "PlanePart.h"
#include "PlayerController1.h"
#include "RERIVE_PLANE_SCRIPT.h"

#include "engine/core/TypeRegistry.h"

namespace aircraft {

void registerTypes(engine::TypeRegistry& registry) {
    registry.add<RERIVE_PLANE_SCRIPT>("RERIVE_PLANE_SCRIPT");
    registry.add<Plane_AI>("Plane_AI");
    registry.add<Plane_Player>("Plane_Player");
    registry.add<PlayerController1>("PlayerController1");
    registry.add<PlanePart>("PlanePart");
    registry.add<PlaneHangar>("PlaneHangar");
    registry.add<FlightHud>("FlightHud");
    registry.add<PlaneGuns>("PlaneGuns");
}

} // namespace aircraft
