#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/Camera.h"

#include <vector>

namespace levelplay {

// A short intro: shows its objects for `delay` seconds of game time, then hides them, starts the objective
// tracker and takes itself out of the scene.
class LevelIntro : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> Cam;
    // Shown during the intro.
    std::vector<engine::Ref<engine::GameObject>> ToEnable;
    // Gives the camera its rotation when DontRotate is set.
    engine::Ref<engine::GameObject> CamDummie;
    bool DontRotate = false;
    // Seconds of game time.
    float delay = 0.f;

    // Run-time state: the intro has ended (the behaviour is out of the scene for good).
    bool finished = false;

    void onEnable() override;
    void EndIntro();

    static void describe(engine::TypeBuilder<LevelIntro>& t);
};

} // namespace levelplay
