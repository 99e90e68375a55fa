/*
 * Turns one finger into a two-part axis value, worked out at most once per frame. The frame update
 * and a read of the value share one refresh, so whichever comes first does the work. The finger's
 * id, start point and last point carry over between frames.
 */
#include "TouchStick.h"

#include "OnScreenRegion.h"

#include "engine/core/Engine.h"

namespace touch {

void TouchStick::start() {
    if (!gameObject().getComponent<engine::UiRect>())
        logError("no UiRect, so it takes no fingers");
}

void TouchStick::onDisable() {
    fingerDown_ = false;
    value_ = glm::vec2(0.f);
}

void TouchStick::refresh() {
    const long long frame = engine().time().frameCount;
    // A second pass in the same frame would measure a drag from the point just stored and turn its
    // motion into zero.
    if (refreshedFrame_ == frame) return;
    refreshedFrame_ = frame;

    value_ = glm::vec2(0.f);
    if (!isActiveAndEnabled()) {
        fingerDown_ = false;
        return;
    }
    const engine::Input& input = engine().input();
    if (fingerDown_) {
        const engine::Touch* t = findFinger(input, finger_);
        if (!t || touchLifted(*t)) {
            fingerDown_ = false;
        } else if (mode == StickMode::Joystick) {
            glm::vec2 offset = radius > 0.f ? (t->position - origin_) / radius : glm::vec2(0.f);
            const float length = glm::length(offset);
            // With radius 80, a finger 40 pixels to the right gives (0.5, 0); at 160 pixels the
            // length is 2 and the value is cut to (1, 0).
            value_ = length > 1.f ? offset / length : offset;
        } else {
            // Measured from where we last saw the finger: scripted touches carry no motion of their own.
            value_ = (t->position - last_) * sensitivity;
            last_ = t->position;
        }
    }
    // Not an else: a finger lost above can be replaced in the same frame, with the value still
    // zero.
    if (!fingerDown_) {
        if (auto region = controlRegion(*this))
            if (const engine::Touch* t = fingerComingDown(input, *region, acceptMouse)) {
                fingerDown_ = true;
                finger_ = t->fingerId;
                origin_ = last_ = t->position;
            }
    }
}

glm::vec2 TouchStick::value() {
    refresh();
    return value_;
}

void TouchStick::describe(engine::TypeBuilder<TouchStick>& t) {
    t.field("horizontalAxis", &TouchStick::horizontalAxis);
    t.field("verticalAxis", &TouchStick::verticalAxis);
    t.field("mode", &TouchStick::mode);
    t.field("radius", &TouchStick::radius);
    t.field("sensitivity", &TouchStick::sensitivity);
    t.field("acceptMouse", &TouchStick::acceptMouse);
    t.state("value", &TouchStick::value_);
}

} // namespace touch
