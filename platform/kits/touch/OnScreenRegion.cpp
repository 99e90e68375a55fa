/*
 * Ties fingers to on-screen controls: one function gives a control's screen area, the others
 * search this frame's touches by finger or by a fresh press in an area.
 */
#include "OnScreenRegion.h"

#include "engine/core/Engine.h"
#include "engine/interface/InputMapping.h"

namespace touch {

std::optional<engine::Rect> controlRegion(const engine::Component& control) {
    auto* rect = control.gameObject().getComponent<engine::UiRect>();
    if (!rect) return std::nullopt;
    return rect->rectOnScreen(control.engine().input().screenSize());
}

const engine::Touch* findFinger(const engine::Input& input, int fingerId) {
    for (const engine::Touch& t : input.touches())
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

const engine::Touch* fingerComingDown(const engine::Input& input, const engine::Rect& region, bool acceptMouse) {
    for (const engine::Touch& t : input.touches()) {
        // Only a touch that begins inside counts, so a finger sliding in from elsewhere does not
        // press the control.
        if (t.phase != engine::TouchPhase::Began) continue;
        if (!acceptMouse && t.fingerId == engine::kMouseFingerId) continue;
        if (region.contains(t.position)) return &t;
    }
    return nullptr;
}

} // namespace touch
