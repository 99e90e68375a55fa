#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"

#include <string>
#include <vector>

namespace levelplay {

// A keyboard key or a named input button that runs bindings when it goes down: the shortcut of an on-screen
// control that the captured mouse cannot reach while the round runs.
class KeyBinding : public engine::Behaviour {
public:
    // Either or both; empty ones are not read.
    std::string key;
    std::string button;
    // Only while time runs (not while paused or under a dialog); default on.
    bool whileRunning = true;
    // Only while this object is active in the scene (the on-foot player, say); unset or removed: always.
    engine::Ref<engine::GameObject> whileActive;
    std::vector<engine::Binding> onPress;

    void update() override;

    static void describe(engine::TypeBuilder<KeyBinding>& t);
};

} // namespace levelplay
