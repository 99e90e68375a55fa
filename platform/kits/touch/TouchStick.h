#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

#include <glm/glm.hpp>

#include <string>

namespace touch {

enum class StickMode {
    // The finger's offset from where it came down, over `radius`, at most 1 long: a thumb stick.
    Joystick,
    // The finger's motion this frame times `sensitivity`: a drag area for looking.
    Drag,
};

// An on-screen stick: the region of the UiRect on its object. A finger that comes down on it drives two named
// axes until it lifts (it may leave the region meanwhile). Disabled, it adds nothing.
class TouchStick : public engine::Behaviour {
public:
    // Axis fed by the x part; default "Horizontal".
    std::string horizontalAxis = "Horizontal";
    // Axis fed by the y part (up is positive); default "Vertical".
    std::string verticalAxis = "Vertical";
    // In scene files 0 (Joystick) or 1 (Drag); default Joystick.
    StickMode mode = StickMode::Joystick;
    // Joystick: pixels from the touch-down point to full deflection; default 80.
    float radius = 80.f;
    // Drag: axis units per pixel of finger motion per frame; default 0.1 (the mouse's).
    float sensitivity = 0.1f;
    // Lets the mouse's finger drive it; default false.
    bool acceptMouse = false;

    // This frame's (x, y) contribution.
    glm::vec2 value();

    bool isScreenControl() const override { return true; }
    void start() override;
    void update() override { refresh(); }
    void onDisable() override;

    static void describe(engine::TypeBuilder<TouchStick>& t);

private:
    void refresh();

    long long refreshedFrame_ = -1;
    bool fingerDown_ = false;
    int finger_ = 0;
    glm::vec2 origin_{0.f};
    glm::vec2 last_{0.f};
    glm::vec2 value_{0.f};
};

} // namespace touch
