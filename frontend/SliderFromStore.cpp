/*
 * Copies the stored float into the slider once, at start; later changes to the store do not move
 * it, and an empty slider reference is skipped.
 */
#include "SliderFromStore.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"
#include "engine/interface/Ui.h"

namespace frontend {

void SliderFromStore::start() {
    if (engine::UiSlider* s = slider.get()) s->setValueWithoutNotify(engine().store().getFloat(key, fallback));
}

void SliderFromStore::describe(engine::TypeBuilder<SliderFromStore>& t) {
    t.field("slider", &SliderFromStore::slider).field("key", &SliderFromStore::key).field("fallback", &SliderFromStore::fallback);
}

} // namespace frontend
