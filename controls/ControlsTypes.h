#pragma once

namespace engine {
class TypeRegistry;
}

namespace controls {

// The controls' behaviours: the mobile input bridge, the camera roll, the scope slider's device input, the
// button shortcuts and the weapon carousels. Also hooks the bullet counter into the rifle's shots.
void registerTypes(engine::TypeRegistry& registry);

} // namespace controls
