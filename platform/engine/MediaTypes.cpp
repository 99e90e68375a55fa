/*
 * Ties five component classes to the names the registry knows them by; the registry is the
 * caller's and nothing is kept here.
 */
#include "MediaTypes.h"

#include "Animation.h"
#include "Camera.h"
#include "MeshRenderer.h"
#include "ParticleSystem.h"
#include "TypeRegistry.h"

namespace engine {

void registerMediaTypes(TypeRegistry& registry) {
    registry.add<Camera>("Camera");
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<Animator>("Animator");
    registry.add<Animation>("Animation");
    registry.add<ParticleSystem>("ParticleSystem");
}

} // namespace engine
