#pragma once

namespace engine {
class TypeRegistry;
}

namespace aircraft {

// The plane's flight controller, its empty companions, the parts of its model that the animator shows, and the
// hangar that puts the player in the air.
void registerTypes(engine::TypeRegistry& registry);

} // namespace aircraft
