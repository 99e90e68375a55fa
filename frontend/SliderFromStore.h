#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace engine {
class UiSlider;
}

namespace frontend {

// Puts a slider at a stored float when the screen starts, without notifying its listeners, so a settings
// slider shows what was saved (the volume slider of the main menu).
class SliderFromStore : public engine::Behaviour {
public:
    engine::Ref<engine::UiSlider> slider;
    // The store key and the value shown when it is absent.
    std::string key;
    float fallback = 1.f;

    void start() override;

    static void describe(engine::TypeBuilder<SliderFromStore>& t);
};

} // namespace frontend
