/*
 * Flips the stored range mode between Classic and Marksman and writes the current one on a label;
 * the mode is read back from the store each time, so the switch keeps no copy.
 */
#include "RangeModeSwitch.h"

#include "engine/Engine.h"
#include "engine/Store.h"

#include <string>

namespace levelplay {

void RangeModeSwitch::start() { show(); }

void RangeModeSwitch::Toggle() {
    engine::Store& store = engine().store();
    setRangeMode(store, rangeMode(store) == RangeMode::Classic ? RangeMode::Marksman : RangeMode::Classic);
    show();
}

void RangeModeSwitch::show() {
    if (engine::UiText* t = label.get()) t->setText(std::string("Mode: ") + rangeModeName(rangeMode(engine().store())));
}

void RangeModeSwitch::describe(engine::TypeBuilder<RangeModeSwitch>& t) {
    t.field("label", &RangeModeSwitch::label).op("Toggle", &RangeModeSwitch::Toggle);
}

} // namespace levelplay
