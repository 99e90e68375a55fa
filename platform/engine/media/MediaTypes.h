#pragma once

namespace engine {

class TypeRegistry;

// Registers Camera, MeshRenderer, Animator, Animation and ParticleSystem with their scene fields and operations.
void registerMediaTypes(TypeRegistry& registry);

} // namespace engine
