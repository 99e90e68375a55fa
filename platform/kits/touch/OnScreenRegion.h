#pragma once

#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/interface/Ui.h"

#include <optional>

namespace touch {

// Where an on-screen control sits: the UiRect of its object laid out on the current screen (pixels, origin
// bottom-left, like touches). Empty when the object has no UiRect.
std::optional<engine::Rect> controlRegion(const engine::Component& control);

// The touch of that finger this frame, or null when it is gone.
const engine::Touch* findFinger(const engine::Input& input, int fingerId);

inline bool touchLifted(const engine::Touch& t) {
    return t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
}

// A finger that has just come down inside the region, if any (the first in touch order).
const engine::Touch* fingerComingDown(const engine::Input& input, const engine::Rect& region, bool acceptMouse);

} // namespace touch
