#include "RangeTypes.h"

#include "ActorTypes.h"
#include "Marksman.h"
#include "RangeWind.h"
#include "ScopeSway.h"
#include "SoundsClinkshot.h"

#include "engine/TypeRegistry.h"

namespace range {

// The range audio is registered here; the range's actors register through registerActorTypes.
void registerTypes(engine::TypeRegistry& registry) {
    registry.add<SoundsClinkshot>("SoundsClinkshot");
    registry.add<Marksman>("Marksman");
    registry.add<RangeWind>("RangeWind");
    registry.add<ScopeSway>("ScopeSway");
    registerActorTypes(registry);
}

} // namespace range
