#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace engine {
class UiText;
}

namespace frontend {

// Shows a panel with a fixed message every time its object becomes active.
class PopUp : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> pop_up_panel;
    // The message.
    std::string text_to_show;
    // Where the message is written.
    engine::Ref<engine::UiText> pop_up_text;

    void onEnable() override;

    static void describe(engine::TypeBuilder<PopUp>& t);
};

} // namespace frontend
