#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class UiButton;
}

namespace frontend {

// Makes the button on its own object open the game's store page for rating (no sound, no analytics event).
class RateUS : public engine::Behaviour {
public:
    // The button on this object, taken at start.
    engine::Ref<engine::UiButton> RateUSButton;

    void start() override;

    static void describe(engine::TypeBuilder<RateUS>& t);
};

} // namespace frontend
