#include "ButtonShortcut.h"

#include "kits/touch/OnScreenJoystick.h"

#include "engine/core/Engine.h"
#include "engine/interface/UiPointer.h"

namespace controls {

void ButtonShortcut::update() {
    if (buttonName.empty() || !touch::OnScreenJoystick::getButtonDown(engine(), buttonName)) return;
    for (auto& ref : buttons)
        // A button behind a dialog is not pressed: the dialog in front holds the input.
        if (engine::UiButton* b = ref.get(); b && b->clickable() && engine::uiPointer(engine()).reachable(*b)) {
            b->click();
            return;
        }
}

void ButtonShortcut::describe(engine::TypeBuilder<ButtonShortcut>& t) {
    t.field("buttonName", &ButtonShortcut::buttonName);
    t.field("buttons", &ButtonShortcut::buttons);
}

} // namespace controls
