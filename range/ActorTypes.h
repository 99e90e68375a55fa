#pragma once

namespace engine {
class TypeRegistry;
}

namespace range {

// The range's actors (walker, bottles and their small scripts, scope zoom, kit switch, bullet camera preset,
// mesh shattering), and the hooks they hang on the rifle and the bullet. Called by range::registerTypes.
void registerActorTypes(engine::TypeRegistry& registry);

} // namespace range
