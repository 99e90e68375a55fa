/*
 * Draws the aiming mark in the GUI pass. For the scope, onGUI stretches the overlay picture over
 * the whole screen; otherwise it asks look for the colours and sizes and draws a crosshair at the
 * centre.
 */
#include "FpsReticle.h"

#include "engine/core/Engine.h"
#include "engine/data/Settings.h"

namespace fps {

engine::CrosshairLook FpsReticle::look() const {
    engine::CrosshairLook l;
    l.line = color;
    l.dot = dotColor;
    // The red dot is a crosshair with no arms; the arm field itself keeps its value for a change
    // of sight.
    l.arm = sight == RedDot ? 0.f : arm;
    l.gap = gap;
    l.thickness = thickness;
    l.outlineWidth = outlineWidth;
    return engine().settings().flag(engine::setting::HighContrastReticle) ? l.highContrast() : l;
}

void FpsReticle::onGUI() {
    engine::Gui& gui = engine::gui(engine());
    const float w = static_cast<float>(gui.screenWidth()), h = static_cast<float>(gui.screenHeight());
    if (sight == Scope) {
        // The window keeps the picture round and, for the high-contrast reticle, draws its strong mark over it.
        if (scopeOverlay) gui.texture({0.f, 0.f, w, h}, scopeOverlay);
        // The scope leaves here even without a picture, so no crosshair takes its place.
        return;
    }
    gui.crosshair({w * 0.5f, h * 0.5f}, look());
}

void FpsReticle::describe(engine::TypeBuilder<FpsReticle>& t) {
    t.field("sight", &FpsReticle::sight)
        .field("color", &FpsReticle::color)
        .field("dotColor", &FpsReticle::dotColor)
        .field("arm", &FpsReticle::arm)
        .field("gap", &FpsReticle::gap)
        .field("thickness", &FpsReticle::thickness)
        .field("outlineWidth", &FpsReticle::outlineWidth)
        .field("scopeOverlay", &FpsReticle::scopeOverlay);
}

} // namespace fps
