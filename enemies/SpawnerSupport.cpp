/*
 * Stateless helpers shared by the frame-timed and the time-based spawner.
 */
#include "SpawnerSupport.h"

#include "engine/core/Engine.h"
#include "engine/media/MeshRenderer.h"

namespace enemies {

void hideMarker(engine::GameObject& spawner) {
    if (auto* r = spawner.getComponent<engine::MeshRenderer>()) r->enabled = false;
}

int livePopulation(engine::Engine& engine, const engine::GameObject& original) {
    return static_cast<int>(engine.findAllWithTag(original.tag).size());
}

glm::vec3 randomSquareOffset(engine::Engine& engine, int half, float height) {
    // Separate statements fix the order of the draws, x before z. A half of 3 yields whole numbers
    // from -3 to 2.
    const int dx = engine.random().range(-half, half);
    const int dz = engine.random().range(-half, half);
    return {static_cast<float>(dx), height, static_cast<float>(dz)};
}

} // namespace enemies
