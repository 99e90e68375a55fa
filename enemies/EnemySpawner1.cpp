/*
 * Runs a chain of early exits each frame: player near, valid template, room under the limit,
 * enough time passed. Only when all pass is a copy placed on the ground and remembered in
 * spawnList, from which the live count is rebuilt. The template for the next copy is drawn ahead
 * of time, first in start and then after each spawn.
 */
#include "EnemySpawner1.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "physics/PhysicsWorld.h"

#include <fmt/format.h>

#include <cmath>

namespace enemies {

void EnemySpawner1::start() {
    indexSpawn = engine().random().range(0, static_cast<int>(Objectman.size()));
    // Starting the clock here makes the first copy wait a full TimeSpawn as well.
    timetemp = static_cast<float>(engine().time().time);
}

void EnemySpawner1::ObjectExistCheck() {
    // Recounted from zero because entries of vanished copies stay in the list and merely test
    // false.
    ObjectsNumber = 0;
    for (const auto& copy : spawnList)
        if (copy) ++ObjectsNumber;
}

// The ray reaches 1000 units down and starts at the given height, so surfaces above that are not
// found. With no hit the copy appears at the starting point itself.
glm::vec3 EnemySpawner1::DetectGround(glm::vec3 position) {
    if (engine::PhysicsWorld* world = physics::world(engine()))
        if (auto hit = world->raycast({position, {0.f, -1.f, 0.f}}, 1000.f)) return hit->point;
    return position;
}

void EnemySpawner1::update() {
    engine::Engine& e = engine();
    engine::Transform& t = transform();
    const glm::vec3 scale = t.localScale;
    OnActive = false;
    if (PlayerEnter) {
        for (engine::GameObject* player : e.findAllWithTag(PlayerTag))
            if (glm::distance(player->transform().position(), t.position()) < scale.x) OnActive = true;
        // Leaving here skips the recount, so ObjectsNumber keeps its last value while no player is
        // near.
        if (!OnActive) return;
    } else {
        OnActive = true;
    }
    ObjectExistCheck();
    // Also covers an empty template list, for which no index is valid.
    if (indexSpawn < 0 || indexSpawn >= static_cast<int>(Objectman.size())) return;
    engine::GameObject* original = Objectman[static_cast<size_t>(indexSpawn)].get();
    if (!original || ObjectsNumber >= MaxObject) return;
    const float now = static_cast<float>(e.time().time);
    if (!(now > timetemp + TimeSpawn)) return;
    // Reset before the copy is made, so a failed instantiate waits a whole interval before the
    // next try.
    timetemp = now;
    // The cast drops fractions: an x scale of 5 gives a half of 2, and offsets are whole units.
    const int hx = static_cast<int>(scale.x / 2.f), hz = static_cast<int>(scale.z / 2.f);
    const int dx = e.random().range(-hx, hx);
    const int dz = e.random().range(-hz, hz);
    glm::vec3 spot = t.position() + glm::vec3(dx, 0.f, dz);
    glm::vec3 ground = DetectGround(spot);
    if (engine::GameObject* copy = e.instantiate(*original, ground, glm::quat(1.f, 0.f, 0.f, 0.f))) spawnList.emplace_back(copy);
    indexSpawn = e.random().range(0, static_cast<int>(Objectman.size()));
}

std::optional<engine::FieldProblem> EnemySpawner1::check(const EnemySpawner1& s) {
    // The finiteness test is needed because not-a-number fails both comparisons and would
    // otherwise pass. The first problem found is the one reported.
    if (!std::isfinite(s.TimeSpawn) || s.TimeSpawn < 0.f || s.TimeSpawn > kMostSpawnSeconds)
        return engine::FieldProblem{"TimeSpawn", fmt::format("must be from 0 to {} seconds", kMostSpawnSeconds)};
    if (s.MaxObject < 0 || s.MaxObject > kMostCopies)
        return engine::FieldProblem{"MaxObject", fmt::format("must be from 0 to {}", kMostCopies)};
    // The x scale is the reach, x and z the spawn area, whose half-sizes are whole numbers.
    const glm::vec3 scale = s.gameObject().transform().localScale;
    for (float v : {scale.x, scale.z})
        if (!std::isfinite(v) || std::fabs(v) > kMostScale)
            return engine::FieldProblem{
                "scale", fmt::format("the spawner's x and z scales (its reach and spawn area) must be finite and at "
                                     "most {} either way (got {}, {})",
                                     kMostScale, scale.x, scale.z)};
    return std::nullopt;
}

void EnemySpawner1::describe(engine::TypeBuilder<EnemySpawner1>& t) {
    t.field("Objectman", &EnemySpawner1::Objectman)
        .field("TimeSpawn", &EnemySpawner1::TimeSpawn)
        .field("MaxObject", &EnemySpawner1::MaxObject)
        .field("PlayerTag", &EnemySpawner1::PlayerTag)
        .field("PlayerEnter", &EnemySpawner1::PlayerEnter)
        .state("timetemp", &EnemySpawner1::timetemp)
        .state("indexSpawn", &EnemySpawner1::indexSpawn)
        .state("spawnList", &EnemySpawner1::spawnList)
        .state("OnActive", &EnemySpawner1::OnActive)
        .state("ObjectsNumber", &EnemySpawner1::ObjectsNumber)
        .op("ObjectExistCheck", &EnemySpawner1::ObjectExistCheck);
    t.validate(&EnemySpawner1::check);
}

} // namespace enemies
