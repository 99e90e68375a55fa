/*
 * Follows one finger from its landing on the button until it lifts, and derives held, went-down
 * and came-up from that. Both update and the queries go through refresh, so the answer does not
 * depend on which runs first in a frame.
 */
#include "TouchButton.h"

#include "OnScreenRegion.h"

#include "engine/core/Engine.h"

namespace touch {

void TouchButton::start() {
    if (!gameObject().getComponent<engine::UiRect>())
        logError("no UiRect, so it takes no fingers");
}

void TouchButton::onDisable() {
    // A finger resting on it must come down again once it is enabled.
    fingerDown_ = false;
    held_ = false;
}

void TouchButton::refresh() {
    const long long frame = engine().time().frameCount;
    // Works once per frame: a second pass would find was equal to held_ and wipe the press or
    // release just noted.
    if (refreshedFrame_ == frame) return;
    refreshedFrame_ = frame;

    const bool was = held_;
    const engine::Input& input = engine().input();
    if (!isActiveAndEnabled()) {
        fingerDown_ = false;
    } else {
        if (fingerDown_) {
            const engine::Touch* t = findFinger(input, finger_);
            if (!t || touchLifted(*t)) fingerDown_ = false;
        }
        // Tested again after the release above, so a new finger can take over in the same frame.
        if (!fingerDown_) {
            if (auto region = controlRegion(*this))
                if (const engine::Touch* t = fingerComingDown(input, *region, acceptMouse)) {
                    fingerDown_ = true;
                    finger_ = t->fingerId;
                }
        }
    }
    held_ = fingerDown_;
    down_ = held_ && !was;
    up_ = !held_ && was;
}

bool TouchButton::held() {
    refresh();
    return held_;
}

bool TouchButton::wentDown() {
    refresh();
    return down_;
}

bool TouchButton::cameUp() {
    refresh();
    return up_;
}

void TouchButton::describe(engine::TypeBuilder<TouchButton>& t) {
    t.field("buttonName", &TouchButton::buttonName);
    t.field("acceptMouse", &TouchButton::acceptMouse);
    t.state("held", &TouchButton::held_);
}

} // namespace touch
