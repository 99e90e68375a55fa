#pragma once

#include <glm/glm.hpp>

namespace engine {
class Engine;
class GameObject;
}

namespace enemies {

// Switches off the spawner's own renderer, so the marker is invisible in play.
void hideMarker(engine::GameObject& spawner);
// Active objects carrying the template's tag.
int livePopulation(engine::Engine& engine, const engine::GameObject& original);
// (random whole number in [-half, half), height, random whole number in [-half, half)), x drawn first.
glm::vec3 randomSquareOffset(engine::Engine& engine, int half, float height);

} // namespace enemies
