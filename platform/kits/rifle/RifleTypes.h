#pragma once

namespace engine {
class Engine;
class TypeRegistry;
}

namespace rifle {

// Rifle, WeaponHandle, FirstPersonController, RifleInputController.
void registerTypes(engine::TypeRegistry& registry);

// Puts the kit-wide flags back to their defaults whenever a scene of this engine is left, so that every run of a
// scene starts clean. Once per engine.
void attach(engine::Engine& engine);

} // namespace rifle
