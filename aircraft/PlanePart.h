#pragma once

#include "engine/core/Engine.h"
#include "engine/media/Animation.h"

#include <string>

namespace aircraft {

// Shows a part of the plane's model while one of an animator's boolean parameters has the value `shownWhen`,
// and hides it otherwise: the wheels by the landing gear, the cannons by the weapon bay, the flame by the
// exhaust. It sits on an object that stays active (the plane), not on the part it shows and hides.
class PlanePart : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    std::string parameter;
    // Default true.
    bool shownWhen = true;
    engine::Ref<engine::GameObject> part;

    void lateUpdate() override;

    static void describe(engine::TypeBuilder<PlanePart>& t);
};

} // namespace aircraft
