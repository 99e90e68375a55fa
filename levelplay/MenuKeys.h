#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"

namespace levelplay {

// A screen or dialog that works with the keyboard or the gamepad alone, as the settings dialog does: while its
// object is active the arrow keys move the interface's focus (the d-pad, the left stick and Tab move it
// wherever they are pressed), Return and the gamepad's south button press the focused button, and Escape or the
// east button press its way back, when it has one that nothing stands in front of. An open settings dialog
// keeps the keys to itself. On a dialog that is shown and hidden (the exit confirmation), the button that had the
// focus when it showed (the one that opened it) has it again once it is hidden.
class MenuKeys : public engine::Behaviour {
public:
    // Pressed by Escape and the east button; unset: they do nothing here.
    engine::Ref<engine::UiButton> back;
    // Left and Right move the focus too; off where a screen gives them a meaning of their own (the mode
    // screen's items). Default on.
    bool leftRight = true;
    // Only while time stands still (the range's dialogs, over a round whose keys are the game's); default off.
    bool whileStill = false;

    void update() override;
    void onEnable() override;
    void onDisable() override;

    static void describe(engine::TypeBuilder<MenuKeys>& t);

private:
    engine::Ref<engine::UiButton> opener_;
};

} // namespace levelplay
