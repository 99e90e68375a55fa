/*
 * Registers no fields or operations, because the component is a pure marker.
 */
#include "CombatPlayer.h"

#include "engine/TypeRegistry.h"

namespace aircombat {

void CombatPlayer::describe(engine::TypeBuilder<CombatPlayer>&) {}

} // namespace aircombat
