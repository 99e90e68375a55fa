/*
 * Adds wheel travel and zoom-button presses into one step count per frame and writes the slider
 * once, so a notch and an opposite press can cancel out.
 */
#include "ScopeSliderInput.h"

#include "kits/touch/OnScreenJoystick.h"

#include "engine/core/Engine.h"
#include "engine/interface/InputMapping.h"

namespace controls {

void ScopeSliderInput::update() {
    engine::UiSlider* s = slider.get();
    if (!s || !s->gameObject().activeInHierarchy() || !s->interactable) return;
    engine::Engine& e = engine();
    if (e.time().timeScale <= 0.f) return;
    const engine::InputMapping& map = engine::InputMapping::standard();
    float steps = 0.f;
    // Dividing by wheelStep turns axis travel into notches: 0.2 over a wheelStep of 0.1 is 2. The
    // guard avoids dividing by zero.
    if (map.wheelStep > 0.f) steps += e.input().getAxis(map.scrollWheelAxis) / map.wheelStep * map.scopeSliderStepsPerNotch;
    if (touch::OnScreenJoystick::getButtonDown(e, map.zoomInButton)) steps += 1.f;
    if (touch::OnScreenJoystick::getButtonDown(e, map.zoomOutButton)) steps -= 1.f;
    if (steps != 0.f) s->setValue(s->value() + steps * step);
}

void ScopeSliderInput::describe(engine::TypeBuilder<ScopeSliderInput>& t) {
    t.field("slider", &ScopeSliderInput::slider);
    t.field("step", &ScopeSliderInput::step);
}

} // namespace controls
