#include "RangeTypes.h"

#include "ActorTypes.h"
#include "Marksman.h"
#include "RangeWind.h"
#include "RifleFraming.h"
#include "ScopeSway.h"
#include "SoundsClinkshot.h"

#include "engine/core/TypeRegistry.h"

namespace range {

// The range audio and the rifle's framing are registered here; the range's actors register through registerActorTypes.
void registerTypes(engine::TypeRegistry& registry) {
    registry.add<SoundsClinkshot>("SoundsClinkshot");
    registry.add<Marksman>("Marksman");
    registry.add<RangeWind>("RangeWind");
    registry.add<ScopeSway>("ScopeSway");
    registry.add<RifleFraming>("RifleFraming");
    registerActorTypes(registry);
}

} // namespace range
