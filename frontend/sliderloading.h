#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class UiSlider;
class UiText;
} // namespace engine

namespace frontend {

// The loading bar: fills from its start value to full in 10 seconds of game time, shows the percentage, and at
// exactly 92% swaps the whole bottle for the broken one.
class sliderloading : public engine::Behaviour {
public:
    // The bar, range 0..1.
    engine::Ref<engine::UiSlider> loadingslider;
    // Shows the percentage ("37%").
    engine::Ref<engine::UiText> loadingtext;
    // The whole bottle (shown at first) and the broken one (hidden at first).
    engine::Ref<engine::GameObject> BottleObject;
    engine::Ref<engine::GameObject> BrokenBottle;

    // True while the bar fills.
    bool loadcheck = false;
    // The last percentage shown.
    int getValue = 0;

    void onEnable() override;
    void update() override;

    static void describe(engine::TypeBuilder<sliderloading>& t);
};

} // namespace frontend
