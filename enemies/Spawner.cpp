/*
 * Tops up a population counted by tag, using a frame counter as its clock. The counter goes on
 * running while the population is full, so a loss after a long wait is made good on the next
 * update.
 */
#include "Spawner.h"

#include "SpawnerSupport.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace enemies {

void Spawner::start() { hideMarker(gameObject()); }

void Spawner::update() {
    engine::Engine& e = engine();
    // Its cadence is counted in frames; while time stands still no frame counts and nothing appears.
    if (e.time().timeScale <= 0.f) return;
    engine::GameObject* original = Objectman.get();
    const int n = original ? livePopulation(e, *original) : 0;
    timeSpawn += 1.f;
    const float every = timeSpawnMax > 0 ? static_cast<float>(timeSpawnMax) : 10.f;
    // enemyCount is a float compared strictly: 2.5 allows a third object, while 2 stops at two.
    if (!original || !(enemyCount > static_cast<float>(n)) || timeSpawn < every) return;
    const glm::vec3 spot = transform().position() + randomSquareOffset(e, radiun, 20.f);
    if (engine::GameObject* copy = e.instantiate(*original, spot, glm::quat(1.f, 0.f, 0.f, 0.f))) {
        const float s = copy->transform().localScale.x;
        // Only x is random, a whole number from 5 to 19; y and z both take the copy's former x
        // scale.
        copy->transform().localScale = glm::vec3(static_cast<float>(e.random().range(5, 20)), s, s);
    }
    timeSpawn = 0.f;
}

void Spawner::describe(engine::TypeBuilder<Spawner>& t) {
    t.field("Objectman", &Spawner::Objectman)
        .field("timeSpawnMax", &Spawner::timeSpawnMax)
        .field("enemyCount", &Spawner::enemyCount)
        .field("radiun", &Spawner::radiun)
        .state("timeSpawn", &Spawner::timeSpawn);
}

} // namespace enemies
