#pragma once

namespace engine {
class TypeRegistry;
class Engine;
}

// Every component type of the game, registered once per registry (the engine's own come with the engine).
void registerGameTypes(engine::TypeRegistry& registry);

// Hooks the game's systems into a new engine before its first scene: the art made by code, then
// attachGameSystems.
void prepareGameEngine(engine::Engine& engine);
// The systems alone (physics, the kits' per-scene resets, the frame-time display), for a start-up that makes the
// art elsewhere.
void attachGameSystems(engine::Engine& engine);
