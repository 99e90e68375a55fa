#pragma once

namespace engine {
class TypeRegistry;
}

namespace fps {

// FpsPlayer, FpsWeapon, FpsCharacter, FpsReticle.
void registerTypes(engine::TypeRegistry& registry);

} // namespace fps
