#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace touch {

// An on-screen button: the region of the UiRect on its object, holding a named button while a finger that came
// down on it stays on the screen. Disabled, it holds nothing (scenes enable it when it should take fingers).
// The desktop mouse, which also arrives as a finger, is left to its own bindings unless acceptMouse is set.
class TouchButton : public engine::Behaviour {
public:
    // The button it holds, e.g. "Fire1" or "Jump".
    std::string buttonName;
    // Lets the mouse's finger press it; default false.
    bool acceptMouse = false;

    // Held this frame.
    bool held();
    // Went down this frame / came up this frame (each true for exactly one frame per press).
    bool wentDown();
    bool cameUp();

    bool isScreenControl() const override { return true; }
    void start() override;
    void update() override { refresh(); }
    void onDisable() override;

    static void describe(engine::TypeBuilder<TouchButton>& t);

private:
    void refresh();

    long long refreshedFrame_ = -1;
    bool fingerDown_ = false;
    int finger_ = 0;
    bool held_ = false;
    bool down_ = false;
    bool up_ = false;
};

} // namespace touch
