/*
 * Keeps no copy of the mode: the label is rebuilt from the store at start and again after each
 * toggle, so it follows the stored value.
 */
#include "RangeModeSwitch.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"

#include <string>

namespace frontend {

void RangeModeSwitch::start() { show(); }

void RangeModeSwitch::Toggle() {
    engine::Store& store = engine().store();
    using levelplay::RangeMode;
    // Read, flip and store in one step; a mode other than Classic goes back to Classic.
    levelplay::setRangeMode(store, levelplay::rangeMode(store) == RangeMode::Classic ? RangeMode::Marksman : RangeMode::Classic);
    show();
}

void RangeModeSwitch::show() {
    if (engine::UiText* t = label.get()) t->setText(std::string("Mode: ") + levelplay::rangeModeName(levelplay::rangeMode(engine().store())));
}

void RangeModeSwitch::describe(engine::TypeBuilder<RangeModeSwitch>& t) {
    t.field("label", &RangeModeSwitch::label).op("Toggle", &RangeModeSwitch::Toggle);
}

} // namespace frontend
