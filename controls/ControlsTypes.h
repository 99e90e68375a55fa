#pragma once

namespace engine {
class TypeRegistry;
}

namespace controls {

// The controls' behaviours: the mobile input bridge, the camera roll, the scope slider's device input, the
// button shortcuts and the weapon carousels. Registering adds nothing else: the bridge hooks its bullet counter
// into its own weapon handle's rifles when it starts.
void registerTypes(engine::TypeRegistry& registry);

} // namespace controls
