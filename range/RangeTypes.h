#pragma once

namespace engine {
class TypeRegistry;
}

namespace range {

// Registers every component type of the shooting range.
void registerTypes(engine::TypeRegistry& registry);

} // namespace range
