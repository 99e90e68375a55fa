#pragma once

namespace engine {

class TypeRegistry;

// Registers the engine's own component types (camera, renderer, UI, audio, ...) once per registry.
TypeRegistry& registerEngineTypes(TypeRegistry& registry);

} // namespace engine
