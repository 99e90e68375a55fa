#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/Animation.h"

namespace enemies {

// On a dead body: it lies 6 seconds, then goes, and its "died" clip plays at 0.3 speed.
class DestroyObject : public engine::Behaviour {
public:
    // Found when it starts.
    engine::Ref<engine::Animation> anim;

    void start() override;

    static void describe(engine::TypeBuilder<DestroyObject>& t);
};

} // namespace enemies
