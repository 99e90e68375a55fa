#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"

namespace controls {

// Moves the scope slider from the devices while it is shown: one step per notch of the mouse wheel, and one step
// per press of the zoom-in and zoom-out buttons (the gamepad's shoulder buttons). The slider's own value-changed
// bindings then zoom the rifle. While time stands still it moves nothing.
class ScopeSliderInput : public engine::Behaviour {
public:
    // The slider moved.
    engine::Ref<engine::UiSlider> slider;
    // Slider units per step; default 1.
    float step = 1.f;

    void update() override;

    static void describe(engine::TypeBuilder<ScopeSliderInput>& t);
};

} // namespace controls
