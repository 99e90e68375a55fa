#include "KeyBinding.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace levelplay {

void KeyBinding::update() {
    engine::Engine& e = engine();
    if (whileRunning && e.time().timeScale <= 0.f) return;
    if (engine::GameObject* g = whileActive.get(); g && !g->activeInHierarchy()) return;
    engine::Input& in = e.input();
    const bool pressed = (!key.empty() && in.getKeyDown(key)) || (!button.empty() && in.getButtonDown(button));
    if (!pressed) return;
    std::vector<engine::Binding> round = onPress;
    for (const engine::Binding& b : round) b.invoke(e);
}

void KeyBinding::describe(engine::TypeBuilder<KeyBinding>& t) {
    t.field("key", &KeyBinding::key)
        .field("button", &KeyBinding::button)
        .field("whileRunning", &KeyBinding::whileRunning)
        .field("whileActive", &KeyBinding::whileActive)
        .field("onPress", &KeyBinding::onPress);
}

} // namespace levelplay
