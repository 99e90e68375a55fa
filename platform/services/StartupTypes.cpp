/*
 * Adds the start-up and privacy components to the registry, each under a string equal to its class
 * name.
 */
#include "StartupTypes.h"

#include "ConsentStep.h"
#include "PrivacyScreen.h"
#include "StartupLoader.h"

#include "engine/core/TypeRegistry.h"

namespace services {

void registerStartupTypes(engine::TypeRegistry& registry) {
    registry.add<StartupLoader>("StartupLoader");
    registry.add<ConsentStep>("ConsentStep");
    registry.add<PrivacyScreen>("PrivacyScreen");
}

} // namespace services
