/*
 * Switches a list of objects on or off together, writing an object's activity only where it
 * differs from the wanted state.
 */
#include "TouchOnlyControls.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace touch {

void TouchOnlyControls::refresh() {
    const bool show = alwaysShow || engine().input().touchScreenSeen();
    // An entry whose reference yields null is skipped.
    for (auto& ref : controls)
        if (engine::GameObject* go = ref.get(); go && go->activeSelf() != show) go->setActive(show);
}

void TouchOnlyControls::describe(engine::TypeBuilder<TouchOnlyControls>& t) {
    t.field("controls", &TouchOnlyControls::controls).field("alwaysShow", &TouchOnlyControls::alwaysShow);
}

} // namespace touch
