#include "Procedural.h"

#include <future>
#include <system_error>

namespace procedural {

void buildAssets(engine::AssetRegistry& registry) {
    // The sounds take longest and need nothing else: make them beside the rest, in a registry of their own.
    engine::AssetRegistry sounds;
    std::future<void> soundJob;
    try {
        soundJob = std::async(std::launch::async, [&sounds] { addSounds(sounds); });
    } catch (const std::system_error&) {
        addSounds(sounds);
    }
    addTextures(registry);
    addMaterials(registry);
    addSkies(registry);
    addMeshes(registry);
    addFigures(registry);
    if (soundJob.valid()) soundJob.get();
    for (const auto& name : sounds.names<engine::AudioClip>()) registry.add(sounds.find<engine::AudioClip>(name));
}

} // namespace procedural
