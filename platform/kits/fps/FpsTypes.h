#pragma once

namespace engine {
class TypeRegistry;
}

namespace fps {

// FpsPlayer, FpsWeapon, FpsCharacter.
void registerTypes(engine::TypeRegistry& registry);

} // namespace fps
