#include "ButtonShortcut.h"

#include "kits/touch/OnScreenJoystick.h"

#include "engine/Engine.h"

void ButtonShortcut::update() {
    if (buttonName.empty() || !touch::OnScreenJoystick::getButtonDown(engine(), buttonName)) return;
    for (auto& ref : buttons)
        if (engine::UiButton* b = ref.get(); b && b->clickable()) {
            b->click();
            return;
        }
}

void ButtonShortcut::describe(engine::TypeBuilder<ButtonShortcut>& t) {
    t.field("buttonName", &ButtonShortcut::buttonName);
    t.field("buttons", &ButtonShortcut::buttons);
}
