#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace touch {

// Shows the on-screen controls of a touch screen only once a finger has touched it: a mouse player sees the
// range, not pads over it. Put it on an object that stays active; it sets the listed objects' activity every
// frame, so nothing else should switch them (switch a parent instead).
class TouchOnlyControls : public engine::Behaviour {
public:
    // The touch-only controls.
    std::vector<engine::Ref<engine::GameObject>> controls;
    // Shows them from the start, touch or not (a setting for touch screens that report no fingers until used);
    // default false.
    bool alwaysShow = false;

    void start() override { refresh(); }
    void update() override { refresh(); }

    static void describe(engine::TypeBuilder<TouchOnlyControls>& t);

private:
    void refresh();
};

} // namespace touch
