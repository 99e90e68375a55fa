#include "OnScreenJoystick.h"

#include "TouchButton.h"
#include "TouchRig.h"
#include "TouchStick.h"

#include "engine/core/Engine.h"
#include "engine/interface/InputMapping.h"

#include <algorithm>

namespace touch {

float OnScreenJoystick::getAxis(engine::Engine& engine, const std::string& name) {
    float value = engine.input().getAxis(name);
    // A dragged look pad fits the zoom as the mouse does.
    const bool look = name == "Mouse X" || name == "Mouse Y";
    const float scale = look ? engine.input().aimScale() : 1.f;
    for (TouchStick* s : engine.findObjectsOfType<TouchStick>()) {
        if (s->horizontalAxis != name && s->verticalAxis != name) continue;
        const glm::vec2 v = s->value();
        if (s->horizontalAxis == name) value += v.x * scale;
        if (s->verticalAxis == name) value += v.y * scale;
    }
    if (!engine::InputMapping::standard().isMotionAxis(name)) value = std::clamp(value, -1.f, 1.f);
    return value;
}

bool OnScreenJoystick::getButton(engine::Engine& engine, const std::string& name) {
    return TouchRig(engine).getButton(name);
}

bool OnScreenJoystick::getButtonDown(engine::Engine& engine, const std::string& name) {
    // Every source is asked, so each on-screen button keeps its own press history in step.
    bool down = engine.input().getButtonDown(name);
    for (TouchButton* b : engine.findObjectsOfType<TouchButton>())
        if (b->buttonName == name && b->wentDown()) down = true;
    return down;
}

} // namespace touch
