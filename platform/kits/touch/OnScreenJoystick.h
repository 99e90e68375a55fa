#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace touch {

// The on-screen joystick: named axes and buttons as the engine's input reports them, plus what the enabled
// on-screen sticks (TouchStick) and buttons (TouchButton) of the running scene add. Scripts, devices and fingers
// drive the same names.
struct OnScreenJoystick {
    // The engine axis plus every on-screen stick feeding it; movement axes are kept within [-1, 1].
    static float getAxis(engine::Engine& engine, const std::string& name);
    // Held by a device, a script or an on-screen button.
    static bool getButton(engine::Engine& engine, const std::string& name);
    // Went down this frame on a device, a script or an on-screen button (true once per press).
    static bool getButtonDown(engine::Engine& engine, const std::string& name);
};

} // namespace touch
