#pragma once

namespace engine {
class TypeRegistry;
}

namespace levelplay {

// Registers every component type of the level-play spine.
void registerTypes(engine::TypeRegistry& registry);

} // namespace levelplay
