#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/Audio.h"
#include "levelplay/LevelStartSounds.h"

#include <memory>
#include <vector>

namespace range {

// The range's sound board: breathing and wind at level start, a random cheer and the walker's applause for a
// broken bottle, and the cue for the walker's death.
class SoundsClinkshot : public levelplay::LevelStartSounds {
public:
    // Carries the audio source PlayPlayerBreathSound uses.
    engine::Ref<engine::GameObject> ShootingPlayer;
    // Carries the audio source that plays the wind.
    engine::Ref<engine::GameObject> CanvasAudioSource;
    std::shared_ptr<engine::AudioClip> BreathSound;
    std::shared_ptr<engine::AudioClip> WindSound;
    // The cheers; one at random per broken bottle.
    std::vector<std::shared_ptr<engine::AudioClip>> AppreciationSoundAry;
    std::shared_ptr<engine::AudioClip> clapSound;
    std::shared_ptr<engine::AudioClip> GirlKilled;

    // The sound board that started last (absent once its scene is gone).
    static inline engine::Ref<SoundsClinkshot> instance;

    void start() override;

    // Sets looping and volume of this object's own audio source and returns it (null when it has none).
    engine::AudioSource* AddAudio(bool Loop, float Vol);
    void ApplySoundClipOnPlayer() override;
    void PlayWindSound() override;
    void PlayPlayerBreathSound();
    void AppreciataSound();
    void ClapFunction();
    void GirlKilledFunction();

    // The cheer chosen last.
    const std::shared_ptr<engine::AudioClip>& appreciationClip() const { return appreciationSond; }

    static void describe(engine::TypeBuilder<SoundsClinkshot>& t);

private:
    // The audio source of the object, or null with one logged line.
    engine::AudioSource* sourceOf(engine::GameObject* go, const char* what);

    std::shared_ptr<engine::AudioClip> appreciationSond;
    engine::Ref<engine::AudioSource> MyAudioSource;
};

} // namespace range
