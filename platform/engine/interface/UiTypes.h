#pragma once

namespace engine {

class TypeRegistry;

// Registers the retained UI components and AudioSource with their scene fields and operations.
void registerUiTypes(TypeRegistry& registry);

} // namespace engine
