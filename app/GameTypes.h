#pragma once

namespace engine {
class TypeRegistry;
class Engine;
}

// Every component type of the game, registered once per registry (the engine's own come with the engine).
void registerGameTypes(engine::TypeRegistry& registry);

// Hooks the game's systems into a new engine before its first scene.
void prepareGameEngine(engine::Engine& engine);
