#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace enemies {

// Keeps up to enemyCount objects tagged like its template alive, one more every timeSpawnMax frames, dropped
// from 20 units above a random spot of the square of half-width radiun around it and stretched to a random width.
class Spawner : public engine::Behaviour {
public:
    // What to spawn; its tag counts the population.
    engine::Ref<engine::GameObject> Objectman;
    // Frames between spawns; 0 or less means 10.
    int timeSpawnMax = 0;
    float enemyCount = 0.f;
    int radiun = 0;

    // Run-time state: frames counted since the last spawn.
    float timeSpawn = 0.f;

    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<Spawner>& t);
};

} // namespace enemies
