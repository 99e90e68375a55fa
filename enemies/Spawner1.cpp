/*
 * Tops up a population counted by tag, using game time as its clock, and sets each new object on
 * whatever surface a downward ray finds. The full-population check comes before the clock is
 * touched, so a loss after a long wait is replaced at once.
 */
#include "Spawner1.h"

#include "SpawnerSupport.h"
#include "Terrain.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace enemies {

void Spawner1::start() {
    hideMarker(gameObject());
    timetemp = static_cast<float>(engine().time().time);
}

// Ground at height 12 gives 13. If the ray finds nothing, its raised start stands in for the hit,
// giving 101 above the given height.
glm::vec3 Spawner1::TerrainFloor(glm::vec3 position) {
    engine::RaycastHit hit = PositionOnTerrain(position + glm::vec3(0.f, 100.f, 0.f));
    return {position.x, hit.point.y + 1.f, position.z};
}

engine::RaycastHit Spawner1::PositionOnTerrain(glm::vec3 position) {
    engine::RaycastHit result;
    result.point = position;
    engine::Engine& e = engine();
    // The Terrain only permits the ray; the hit may be on any other collider.
    if (!e.findObjectOfType<Terrain>()) {
        e.log().info("No Terrain");
        return result;
    }
    if (engine::PhysicsWorld* world = physics::world(e))
        if (auto hit = world->raycast({position, {0.f, -1.f, 0.f}})) result = *hit;
    return result;
}

void Spawner1::update() {
    engine::Engine& e = engine();
    engine::GameObject* original = Objectman.get();
    if (!original || livePopulation(e, *original) >= enemyCount) return;
    const float now = static_cast<float>(e.time().time);
    if (!(now > timetemp + timeSpawn)) return;
    timetemp = now;
    const glm::vec3 spot = transform().position() + randomSquareOffset(e, radiun, transform().position().y);
    e.instantiate(*original, TerrainFloor(spot), glm::quat(1.f, 0.f, 0.f, 0.f));
}

void Spawner1::describe(engine::TypeBuilder<Spawner1>& t) {
    t.field("Objectman", &Spawner1::Objectman)
        .field("timeSpawn", &Spawner1::timeSpawn)
        .field("enemyCount", &Spawner1::enemyCount)
        .field("radiun", &Spawner1::radiun)
        .state("timetemp", &Spawner1::timetemp);
}

} // namespace enemies
