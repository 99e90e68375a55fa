#include "FpsTypes.h"

#include "FpsCharacter.h"
#include "FpsPlayer.h"
#include "FpsReticle.h"
#include "FpsWeapon.h"

#include "engine/core/TypeRegistry.h"

namespace fps {

// Needs the air-combat kit's types registered first (the bases).
void registerTypes(engine::TypeRegistry& registry) {
    registry.add<FpsPlayer, aircombat::DeathHook>("FpsPlayer");
    registry.add<FpsWeapon, aircombat::Launcher>("FpsWeapon");
    registry.add<FpsCharacter, aircombat::DeathHook>("FpsCharacter");
    registry.add<FpsReticle>("FpsReticle");
}

} // namespace fps
