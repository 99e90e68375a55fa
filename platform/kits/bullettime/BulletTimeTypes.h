#pragma once

namespace engine {
class Engine;
class TypeRegistry;
}

namespace bullettime {

// Bullet, BulletTarget, ActionCamera, ActionPreset, DefaultActionPreset.
void registerTypes(engine::TypeRegistry& registry);

// Re-arms the kit-wide impact flag whenever a scene of this engine is left, so that every run of a scene starts
// clean. Once per engine.
void attach(engine::Engine& engine);

} // namespace bullettime
