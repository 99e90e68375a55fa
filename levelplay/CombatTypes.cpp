/*
 * Adds five component types to the registry under fixed names; the first three also pass their
 * aircombat base as a template argument, the last two have none.
 */
#include "CombatTypes.h"

#include "GameManager.h"
#include "GameUI.h"
#include "IconChoice.h"
#include "KeyBinding.h"
#include "PlayerDead.h"

#include "engine/core/TypeRegistry.h"

namespace levelplay {

void registerCombatTypes(engine::TypeRegistry& registry) {
    registry.add<GameManager, aircombat::ScoreKeeper>("GameManager");
    registry.add<PlayerDead, aircombat::DeathHook>("PlayerDead");
    registry.add<GameUI, aircombat::Hud>("GameUI");
    registry.add<IconChoice>("IconChoice");
    registry.add<KeyBinding>("KeyBinding");
}

} // namespace levelplay
