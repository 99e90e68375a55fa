#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputBindings.h"
#include "engine/interface/Ui.h"

#include <optional>
#include <string>
#include <utility>

namespace levelplay {

// A text that names the controls in force: `format` with "{fire}", "{walk}", ... places (engine::fillPrompts)
// filled for the device the player used last, again whenever the device or the bindings change.
class ControlPrompts : public engine::Behaviour {
public:
    // The text to write; default: the one on this object.
    engine::Ref<engine::UiText> text;
    std::string format;

    void awake() override;
    // Written as soon as the card shows, then whenever the device or the bindings change.
    void onEnable() override { refresh(); }
    void update() override { refresh(); }

    static void describe(engine::TypeBuilder<ControlPrompts>& t);

private:
    void refresh();

    // The device and the settings' revision the text was last written for.
    std::optional<std::pair<engine::InputDevice, unsigned>> shown_;
};

} // namespace levelplay
