#pragma once

namespace engine {
class TypeRegistry;
}

namespace frontend {

// Registers every component type of the front-end screens.
void registerTypes(engine::TypeRegistry& registry);

} // namespace frontend
