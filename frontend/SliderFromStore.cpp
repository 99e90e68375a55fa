/*
 * Sets the slider once in start(), so later changes to the stored value do not move it; a missing
 * slider is skipped.
 */
#include "SliderFromStore.h"

#include "engine/Engine.h"
#include "engine/Store.h"
#include "engine/Ui.h"

namespace frontend {

void SliderFromStore::start() {
    if (engine::UiSlider* s = slider.get()) s->setValueWithoutNotify(engine().store().getFloat(key, fallback));
}

void SliderFromStore::describe(engine::TypeBuilder<SliderFromStore>& t) {
    t.field("slider", &SliderFromStore::slider).field("key", &SliderFromStore::key).field("fallback", &SliderFromStore::fallback);
}

} // namespace frontend
