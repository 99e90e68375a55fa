#pragma once

namespace engine {
class TypeRegistry;
}

namespace touch {

// The touch kit's components: TouchButton, TouchStick.
void registerTypes(engine::TypeRegistry& registry);

} // namespace touch
