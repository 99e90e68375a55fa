/*
 * Registers no fields or operations, as the component is a bare marker.
 */
#include "CombatPlayer.h"

#include "engine/core/TypeRegistry.h"

namespace aircombat {

void CombatPlayer::describe(engine::TypeBuilder<CombatPlayer>&) {}

} // namespace aircombat
