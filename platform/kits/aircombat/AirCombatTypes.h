#pragma once

namespace engine {
class TypeRegistry;
}

namespace aircombat {

// DeathHook, DamageReceiver, CombatPlayer, Launcher, Projectile, WeaponController, PlayerController, AIPilot,
// ScoreKeeper, Hud, HudSkin.
void registerTypes(engine::TypeRegistry& registry);

} // namespace aircombat
