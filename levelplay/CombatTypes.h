#pragma once

namespace engine {
class TypeRegistry;
}

namespace levelplay {

// The combat round's pieces: GameManager, PlayerDead, GameUI, IconChoice, KeyBinding. Needs the air-combat kit's
// types registered first (their bases).
void registerCombatTypes(engine::TypeRegistry& registry);

} // namespace levelplay
