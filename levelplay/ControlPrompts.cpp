/*
 * Fills a text from its format string, and does so again only when the pair of last device and
 * controls revision changes.
 */
#include "ControlPrompts.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace levelplay {

void ControlPrompts::awake() {
    if (!text) text = gameObject().getComponent<engine::UiText>();
}

void ControlPrompts::refresh() {
    const engine::Input& in = engine().input();
    const std::pair now{in.lastDevice(), in.controlsRevision()};
    if (shown_ == now) return;
    // Stored before the text is looked up, so a missing text is logged once per change, not every
    // frame.
    shown_ = now;
    if (engine::UiText* t = text.get()) t->setText(engine::fillPrompts(in.controls(), now.first, format));
    else logError("no text to write the controls into");
}

void ControlPrompts::describe(engine::TypeBuilder<ControlPrompts>& t) {
    t.field("text", &ControlPrompts::text).field("format", &ControlPrompts::format);
}

} // namespace levelplay
