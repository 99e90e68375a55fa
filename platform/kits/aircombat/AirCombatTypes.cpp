/*
 * Pairs the kit's component classes with the names they are registered under, each equal to its
 * class name. Launcher and WeaponController have no include of their own here; they arrive through
 * AIPilot.h and PlayerController.h, so keep that in mind when trimming includes.
 */
#include "AirCombatTypes.h"

#include "AIPilot.h"
#include "CombatPlayer.h"
#include "DamageReceiver.h"
#include "DeathHook.h"
#include "Hud.h"
#include "PlayerController.h"
#include "Projectile.h"
#include "ScoreKeeper.h"

#include "engine/core/TypeRegistry.h"

namespace aircombat {

void registerTypes(engine::TypeRegistry& registry) {
    registry.add<DeathHook>("DeathHook");
    registry.add<DamageReceiver>("DamageReceiver");
    registry.add<CombatPlayer>("CombatPlayer");
    registry.add<Launcher>("Launcher");
    registry.add<Projectile>("Projectile");
    registry.add<WeaponController>("WeaponController");
    registry.add<PlayerController>("PlayerController");
    registry.add<AIPilot>("AIPilot");
    registry.add<ScoreKeeper>("ScoreKeeper");
    registry.add<Hud>("Hud");
    registry.add<HudSkin>("HudSkin");
}

} // namespace aircombat
