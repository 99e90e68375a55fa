#pragma once

namespace engine {
class TypeRegistry;
}

namespace services {

// Registers the start-up and privacy scenes' component types.
void registerStartupTypes(engine::TypeRegistry& registry);

} // namespace services
