#pragma once

namespace engine {
class TypeRegistry;
}

namespace enemies {

// Enemy, EnemyDead, DestroyObject, EdgeClimbTriggerActivate, EnemySpawner1, Spawner1, Spawner, TerrainRand,
// Terrain, ArenaRound. Needs the air-combat kit's types registered first.
void registerTypes(engine::TypeRegistry& registry);

} // namespace enemies
