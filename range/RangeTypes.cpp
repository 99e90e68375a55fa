#include "RangeTypes.h"

#include "ActorTypes.h"
#include "SoundsClinkshot.h"

#include "engine/TypeRegistry.h"

namespace range {

// The range audio is registered here; the range's actors register through registerActorTypes.
void registerTypes(engine::TypeRegistry& registry) {
    registry.add<SoundsClinkshot>("SoundsClinkshot");
    registerActorTypes(registry);
}

} // namespace range
