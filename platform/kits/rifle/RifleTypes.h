#pragma once

namespace engine {
class TypeRegistry;
}

namespace rifle {

// Rifle, WeaponHandle, FirstPersonController, RifleInputController.
void registerTypes(engine::TypeRegistry& registry);

} // namespace rifle
