/*
 * Adds a start-up hook for audio and registers five component types under their text names.
 */
#include "MediaTypes.h"

#include "Animation.h"
#include "Audio.h"
#include "Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "MeshRenderer.h"
#include "ParticleSystem.h"

namespace engine {

void registerMediaTypes(TypeRegistry& registry) {
    // Stored, not run here: audio(engine) is called when this callback is invoked with an engine.
    registry.services.push_back([](Engine& engine) { audio(engine); });
    registry.add<Camera>("Camera");
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<Animator>("Animator");
    registry.add<Animation>("Animation");
    registry.add<ParticleSystem>("ParticleSystem");
}

} // namespace engine
