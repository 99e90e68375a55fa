#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "physics/PhysicsWorld.h"

#include <glm/glm.hpp>

namespace enemies {

// Keeps up to enemyCount objects tagged like its template alive: every timeSpawn seconds it places one more on
// the surface below a random spot of the square of half-width radiun around it.
class Spawner1 : public engine::Behaviour {
public:
    // What to spawn; its tag counts the population.
    engine::Ref<engine::GameObject> Objectman;
    float timeSpawn = 3.f;
    int enemyCount = 0;
    int radiun = 0;

    // Run-time state: game time of the last spawn.
    float timetemp = 0.f;

    // The point, raised to 1 unit above the first surface below (position + 100 up).
    glm::vec3 TerrainFloor(glm::vec3 position);
    // A straight-down ray from the point when the scene has a terrain; its hit, else a record at the point.
    engine::RaycastHit PositionOnTerrain(glm::vec3 position);

    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<Spawner1>& t);
};

} // namespace enemies
