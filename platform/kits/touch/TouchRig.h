#pragma once

#include "engine/input/Input.h"

#include <string>

namespace engine {
class Engine;
}

namespace touch {

// The touch rig: the fingers on the screen, the screen size and the named buttons held. It reads the engine's
// input (devices and scripts write that) plus the on-screen buttons of the running scene, so a script, a real
// finger and a key bound to the same name all look alike. A plain value: copy it freely.
class TouchRig {
public:
    // No device: no touches, a 0 x 0 screen, no buttons.
    TouchRig() = default;
    // Touches and buttons of this input only (no on-screen buttons).
    explicit TouchRig(const engine::Input& input) : input_(&input) {}
    // The engine's input and the on-screen buttons of its scene.
    explicit TouchRig(engine::Engine& engine);

    bool connected() const { return input_ != nullptr; }

    int touchCount() const { return input_ ? input_->touchCount() : 0; }
    // The touch at index i, 0 <= i < touchCount(). Position in pixels, origin bottom-left, y up.
    const engine::Touch& getTouch(int i) const { return input_->touch(i); }
    // Whole pixels.
    int screenWidth() const { return input_ ? input_->screenSize().x : 0; }
    int screenHeight() const { return input_ ? input_->screenSize().y : 0; }

    // The named button is held by a device, a script or an enabled on-screen button.
    bool getButton(const std::string& name) const;

private:
    const engine::Input* input_ = nullptr;
    engine::Engine* engine_ = nullptr;
};

} // namespace touch
