/*
 * Each time the object becomes active, shows the panel first and then writes the message, skipping
 * either one when its reference is empty.
 */
#include "PopUp.h"

#include "ScreenHelpers.h"

#include "engine/interface/Ui.h"

namespace frontend {

void PopUp::onEnable() {
    setShown(pop_up_panel, true);
    if (engine::UiText* text = pop_up_text.get()) text->setText(text_to_show);
}

void PopUp::describe(engine::TypeBuilder<PopUp>& t) {
    t.field("pop_up_panel", &PopUp::pop_up_panel)
        .field("text_to_show", &PopUp::text_to_show)
        .field("pop_up_text", &PopUp::pop_up_text);
}

} // namespace frontend
