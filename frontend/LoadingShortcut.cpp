/*
 * Counts game time while a delayed load is pending, shows the prompt, then lets a press run that
 * load early. The pending call is looked up again on each update, so no pointer to it is kept
 * between frames.
 */
#include "LoadingShortcut.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace frontend {

void LoadingShortcut::onEnable() {
    shownFor = 0.f;
    if (engine::GameObject* p = prompt.get()) p->setActive(false);
    if (!scene.empty()) engine().prefetchScene(scene);
}

engine::Behaviour* LoadingShortcut::pending() const {
    engine::GameObject* go = owner.get();
    if (!go) return nullptr;
    // The first behaviour with the call pending wins.
    for (engine::Behaviour* b : go->getComponents<engine::Behaviour>())
        if (b->isInvoking(operation)) return b;
    return nullptr;
}

void LoadingShortcut::update() {
    engine::Behaviour* waiting = pending();
    // Time counts only while the load is pending.
    if (!waiting) return;
    shownFor += engine().time().deltaTime;
    if (shownFor < readySeconds) return;
    engine::GameObject* p = prompt.get();
    // Returning here means a press in the frame that reveals the prompt is ignored. Without a
    // prompt object, presses count as soon as readySeconds is reached.
    if (p && !p->activeSelf()) {
        p->setActive(true);
        return;
    }
    const engine::Input& in = engine().input();
    const bool pressed = in.anyKeyDown() || in.mouseButtonDown(0) || in.mouseButtonDown(1) ||
                         (in.touchCount() > 0 && in.touch(0).phase == engine::TouchPhase::Began);
    if (!pressed) return;
    // Cancelled first, so the timer cannot run the same operation a second time.
    waiting->cancelInvoke(operation);
    engine().callOperation(*waiting, operation, {});
}

void LoadingShortcut::describe(engine::TypeBuilder<LoadingShortcut>& t) {
    t.field("prompt", &LoadingShortcut::prompt)
        .field("owner", &LoadingShortcut::owner)
        .field("operation", &LoadingShortcut::operation)
        .field("scene", &LoadingShortcut::scene)
        .field("readySeconds", &LoadingShortcut::readySeconds)
        .state("shownFor", &LoadingShortcut::shownFor);
}

} // namespace frontend
