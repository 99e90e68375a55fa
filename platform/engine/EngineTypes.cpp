/*
 * Runs media, then UI registration, guarded by a flag stored in the registry.
 */
#include "EngineTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/interface/UiTypes.h"
#include "engine/media/MediaTypes.h"

namespace engine {

TypeRegistry& registerEngineTypes(TypeRegistry& registry) {
    if (registry.engineTypesAdded) return registry;
    // Set first, so a nested call returns early.
    registry.engineTypesAdded = true;
    registerMediaTypes(registry);
    registerUiTypes(registry);
    return registry;
}

} // namespace engine
