/*
 * Repaints the row from the store on every update, so a choice stored elsewhere shows up without a
 * call to this class.
 */
#include "StoredChoiceMark.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"
#include "engine/interface/Ui.h"

namespace frontend {

void StoredChoiceMark::update() {
    const int chosen = engine().store().getInt(key, fallback);
    for (size_t i = 0; i < options.size(); ++i) {
        engine::GameObject* option = options[i].get();
        engine::UiPanel* panel = option ? option->getComponent<engine::UiPanel>() : nullptr;
        // With 1 stored and three options, panel 1 gets chosenColor, 0 and 2 get color. An index
        // outside the list marks none.
        if (panel) panel->color = static_cast<int>(i) == chosen ? chosenColor : color;
    }
}

void StoredChoiceMark::describe(engine::TypeBuilder<StoredChoiceMark>& t) {
    t.field("options", &StoredChoiceMark::options)
        .field("key", &StoredChoiceMark::key)
        .field("fallback", &StoredChoiceMark::fallback)
        .field("color", &StoredChoiceMark::color)
        .field("chosenColor", &StoredChoiceMark::chosenColor);
}

} // namespace frontend
