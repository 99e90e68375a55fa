/*
 * Registers the kit's three component types with the engine's registry, each under the same name
 * as its class.
 */
#include "TouchTypes.h"

#include "TouchButton.h"
#include "TouchOnlyControls.h"
#include "TouchStick.h"

#include "engine/core/TypeRegistry.h"

namespace touch {

void registerTypes(engine::TypeRegistry& registry) {
    registry.add<TouchButton>("TouchButton");
    registry.add<TouchStick>("TouchStick");
    registry.add<TouchOnlyControls>("TouchOnlyControls");
}

} // namespace touch
