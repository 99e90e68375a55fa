#pragma once

#include "engine/core/Engine.h"
#include "engine/media/Audio.h"

#include <memory>

namespace range {

// The shared glass sound of the range: bottles play it when they break, and a "Bullethit" object entering this
// object's trigger plays it too. Needs an audio source on its own object.
class bullethitsound : public engine::Behaviour {
public:
    std::shared_ptr<engine::AudioClip> glasssound;

    void onTriggerEnter(engine::Collider& other) override;
    // Plays glasssound once on the own audio source, over whatever it plays; false when there is no source.
    bool playGlass();

    static void describe(engine::TypeBuilder<bullethitsound>& t);
};

} // namespace range
