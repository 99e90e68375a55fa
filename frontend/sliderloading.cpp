/*
 * Each update moves the slider, derives the percentage from it and then picks the bottle picture
 * from that percentage. The slider itself holds the progress; without one, update does nothing.
 */
#include "sliderloading.h"

#include "ScreenHelpers.h"

#include "engine/base/Numbers.h"
#include "engine/core/Engine.h"
#include "engine/interface/Ui.h"

namespace frontend {

namespace {
// Share of the bar filled per second of game time.
constexpr float fillPerSecond = 0.1f;
// The percentage at which the bottle breaks.
constexpr int breakAtPercent = 92;
} // namespace

// Only the flag is set: a bar enabled again goes on from the slider's present value.
void sliderloading::onEnable() { loadcheck = true; }

void sliderloading::update() {
    engine::UiSlider* slider = loadingslider.get();
    if (!slider) return;
    if (loadcheck) {
        slider->setValue(slider->value() + engine().time().deltaTime * fillPerSecond);
        // A slider value of 0.924 gives 92.
        getValue = engine::roundHalfEven(static_cast<double>(slider->value()) * 100.0);
        if (engine::UiText* text = loadingtext.get()) text->setText(std::to_string(getValue) + "%");
    }
    if (getValue == breakAtPercent) {
        setShown(BottleObject, false);
        setShown(BrokenBottle, true);
    }
    // Checked last, so the update that fills the bar still writes its percentage before filling
    // stops.
    if (slider->value() >= 1.f) loadcheck = false;
}

void sliderloading::describe(engine::TypeBuilder<sliderloading>& t) {
    t.field("loadingslider", &sliderloading::loadingslider)
        .field("loadingtext", &sliderloading::loadingtext)
        .field("BottleObject", &sliderloading::BottleObject)
        .field("BrokenBottle", &sliderloading::BrokenBottle)
        .state("loadcheck", &sliderloading::loadcheck)
        .state("getValue", &sliderloading::getValue);
}

} // namespace frontend
