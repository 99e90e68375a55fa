/*
 * Supplies the hook that does nothing and makes OnDead callable by name.
 */
#include "DeathHook.h"

#include "engine/core/TypeRegistry.h"

namespace aircombat {

void DeathHook::OnDead(engine::GameObject*) {}

void DeathHook::describe(engine::TypeBuilder<DeathHook>& t) { t.op("OnDead", &DeathHook::OnDead); }

} // namespace aircombat
