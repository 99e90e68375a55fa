/*
 * Adds the media and UI component types to a registry; its flag makes repeated calls do nothing.
 */
#include "EngineTypes.h"

#include "MediaTypes.h"
#include "TypeRegistry.h"
#include "UiTypes.h"

namespace engine {

void registerEngineTypes(TypeRegistry& registry) {
    if (registry.engineTypesAdded) return;
    registry.engineTypesAdded = true;
    registerMediaTypes(registry);
    registerUiTypes(registry);
}

} // namespace engine
