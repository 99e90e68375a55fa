/*
 * Puts the behaviours of this namespace into the engine's type registry, each under the string
 * name it is looked up by.
 */
#include "EnemiesTypes.h"

#include "ArenaRound.h"
#include "BodyFall.h"
#include "CombatFeedback.h"
#include "DestroyObject.h"
#include "EdgeClimbTriggerActivate.h"
#include "Enemy.h"
#include "EnemyDead.h"
#include "EnemySpawner1.h"
#include "Spawner.h"
#include "Spawner1.h"
#include "Terrain.h"
#include "TerrainRand.h"

#include "engine/core/TypeRegistry.h"

namespace enemies {

void registerTypes(engine::TypeRegistry& registry) {
    registry.add<Enemy>("Enemy");
    // The second template argument names the base class DeathHook, which ties EnemyDead to a type
    // of the air-combat kit and makes the registration order matter.
    registry.add<EnemyDead, aircombat::DeathHook>("EnemyDead");
    registry.add<DestroyObject>("DestroyObject");
    registry.add<EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate");
    registry.add<EnemySpawner1>("EnemySpawner1");
    registry.add<Spawner1>("Spawner1");
    registry.add<Spawner>("Spawner");
    registry.add<TerrainRand>("TerrainRand");
    registry.add<Terrain>("Terrain");
    registry.add<ArenaRound>("ArenaRound");
    registry.add<CombatFeedback>("CombatFeedback");
    registry.add<BodyFall>("BodyFall");
}

} // namespace enemies
