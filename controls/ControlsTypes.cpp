/*
 * Enters six behaviour classes in the caller's type registry, each under a text name spelled
 * exactly like its class; the registry is borrowed for the call and nothing is kept here.
 */
#include "ControlsTypes.h"

#include "ButtonShortcut.h"
#include "CamLook.h"
#include "FPSInputControllerMobile.h"
#include "ScopeSliderInput.h"
#include "weapontoggler.h"
#include "weapontoggler1.h"

#include "engine/core/TypeRegistry.h"

namespace controls {

void registerTypes(engine::TypeRegistry& registry) {
    registry.add<FPSInputControllerMobile>("FPSInputControllerMobile");
    registry.add<CamLook>("CamLook");
    registry.add<ScopeSliderInput>("ScopeSliderInput");
    registry.add<ButtonShortcut>("ButtonShortcut");
    registry.add<weapontoggler>("weapontoggler");
    registry.add<weapontoggler1>("weapontoggler1");
}

} // namespace controls
