#pragma once

#include "engine/Engine.h"
#include "engine/Ui.h"

namespace range {

// Turns the scope slider's value into the rifle's zoom: 0 is no zoom, a positive value zooms in and picks
// the scope step. Sits on the slider's object; the slider's value-changed binding calls SliderValue.
class SniperZoom : public engine::Behaviour {
public:
    // The zoom index last applied, as a whole number.
    float zoomValue = 0.f;
    // The scope slider.
    engine::Ref<engine::UiSlider> slider;

    void SliderValue(float zoomingValue);
    void SetZoomOn();

    bool zoomIsSet() const { return setZoom; }

    // The slider the rifle's empty-magazine reset moves: the one on this object, else `slider`.
    engine::UiSlider* scopeSlider() const;

    static void describe(engine::TypeBuilder<SniperZoom>& t);

private:
    // True after this behaviour turned the zoom on, until it turns it off. Zoom on flips the kit's flag, so
    // it must run once per slider excursion from 0.
    bool setZoom = false;
};

// Rifle shot hook: a shot that leaves the magazine empty puts the scope slider back to 0 (which zooms out).
void installScopeResetHook();

} // namespace range
