#pragma once

#include "engine/core/Engine.h"
#include "engine/interface/Ui.h"

namespace range {

// Turns the scope slider's value into the rifle's zoom: 0 is no zoom, a positive value zooms in and picks
// the scope step. The slider's value-changed binding calls SliderValue. The slider raises the scope; once the
// scope is up it makes way (hidden, when it sits on another object) for the step slider that comes with the
// scope, and when the scope goes down by any control it stands at 0 again.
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
    // A shot left a magazine empty: the slider goes back to 0, and the scope down.
    void magazineEmptied();

    // Hooks the empty-magazine reset into every rifle of the scene.
    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<SniperZoom>& t);

private:
    // True after this behaviour turned the zoom on, until it turns it off. Zoom on flips the kit's flag, so
    // it must run once per slider excursion from 0.
    bool setZoom = false;
};

} // namespace range
