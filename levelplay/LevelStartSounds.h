#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace levelplay {

// The sounds the level controller starts when play begins: the breathing on the player and the wind. The range's
// sound board is one; the hub reaches it through `current` and so needs nothing of the range's code.
class LevelStartSounds : public engine::Behaviour {
public:
    // The board that started last (absent once its scene is gone).
    static inline engine::Ref<LevelStartSounds> current;

    virtual void ApplySoundClipOnPlayer() = 0;
    virtual void PlayWindSound() = 0;
};

} // namespace levelplay
