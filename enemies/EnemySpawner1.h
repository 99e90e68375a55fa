#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

namespace enemies {

// Keeps a patch of the level populated while the player is near: every TimeSpawn seconds it places a copy of a
// random template on the ground at a random spot of the rectangle its x and z scales span, up to MaxObject live
// copies. Its x scale is also the radius within which a tagged player switches it on.
class EnemySpawner1 : public engine::Behaviour {
public:
    // Templates to choose from.
    std::vector<engine::Ref<engine::GameObject>> Objectman;
    // Least seconds between two spawns.
    float TimeSpawn = 3.f;
    // Most live copies kept.
    int MaxObject = 10;
    std::string PlayerTag = "Player";
    // Spawn only while a tagged object is near; false: always.
    bool PlayerEnter = true;

    // Run-time state.
    // Game time of the last spawn.
    float timetemp = 0.f;
    // Index of the next template.
    int indexSpawn = 0;
    // Every copy made, in order; never pruned.
    std::vector<engine::Ref<engine::GameObject>> spawnList;
    // The spawner was active this frame.
    bool OnActive = false;
    // Entries of spawnList that still exist.
    int ObjectsNumber = 0;

    void ObjectExistCheck();
    // Where a straight-down ray from the point meets something, or the point itself.
    glm::vec3 DetectGround(glm::vec3 position);

    void start() override;
    void update() override;

    // What a scene may ask of a spawner: past these the game cannot play (a copy a frame, a spawn area whose
    // half-size does not fit a whole number).
    static constexpr float kMostSpawnSeconds = 86400.f;
    static constexpr int kMostCopies = 1000;
    static constexpr float kMostScale = 100000.f;
    static std::optional<engine::FieldProblem> check(const EnemySpawner1& s);

    static void describe(engine::TypeBuilder<EnemySpawner1>& t);
};

} // namespace enemies
