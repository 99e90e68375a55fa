#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"

#include <string>
#include <vector>

namespace controls {

// Lets a named input button press an on-screen button: when it goes down, the first of the listed buttons that
// can be clicked right now (shown, interactable and not behind a dialog) is clicked. So Escape pauses and resumes, and the gamepad's
// south button presses whichever dialog button is up.
class ButtonShortcut : public engine::Behaviour {
public:
    // The input button, e.g. "Pause" or "Submit".
    std::string buttonName;
    // The buttons it may press, in order of preference.
    std::vector<engine::Ref<engine::UiButton>> buttons;

    void update() override;

    static void describe(engine::TypeBuilder<ButtonShortcut>& t);
};

} // namespace controls
