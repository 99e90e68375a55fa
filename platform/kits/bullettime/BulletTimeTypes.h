#pragma once

namespace engine {
class TypeRegistry;
}

namespace bullettime {

// Bullet, BulletTarget, ActionCamera, ActionPreset, DefaultActionPreset.
void registerTypes(engine::TypeRegistry& registry);

} // namespace bullettime
