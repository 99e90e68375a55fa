/*
 * Answers whether a named button is held, asking the input first and going through the scene's
 * on-screen buttons only when that says no.
 */
#include "TouchRig.h"

#include "TouchButton.h"

#include "engine/core/Engine.h"

namespace touch {

TouchRig::TouchRig(engine::Engine& engine) : input_(&engine.input()), engine_(&engine) {}

bool TouchRig::getButton(const std::string& name) const {
    if (!input_) return false;
    if (input_->getButton(name)) return true;
    if (!engine_) return false;
    for (TouchButton* b : engine_->findObjectsOfType<TouchButton>())
        if (b->buttonName == name && b->held()) return true;
    return false;
}

} // namespace touch
