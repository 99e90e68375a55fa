/*
 * Hooks scene entry and frame start so that one key switches the frame-time display, with the last
 * choice kept in a flag both hooks share.
 */
#include "FrameTimeToggle.h"

#include "fpsDisplay.h"

#include "engine/Input.h"

#include <algorithm>
#include <memory>

namespace ambient {

namespace {

void addDisplay(engine::Engine& engine, bool shown) {
    engine::GameObject* go = engine.createObject("FrameTimeDisplay");
    if (!go) return;
    auto display = std::make_unique<fpsDisplay>();
    // Has to come before the move below, which leaves this pointer null.
    display->initEnabled(shown);
    go->addComponent(std::move(display));
}

} // namespace

void installFrameTimeToggle(engine::Engine& engine) {
    // Each callback holds a copy of this pointer, so the flag outlives this function.
    auto shown = std::make_shared<bool>(false);
    engine::Engine* e = &engine;
    engine.hooks().sceneEntered.push_back([e, shown](engine::Scene&) {
        if (e->findObjectOfType<fpsDisplay>() == nullptr) addDisplay(*e, *shown);
    });
    engine.hooks().beginFrame.push_back([e, shown] {
        if (!e->activeScene() || !e->input().getKeyDown(kFrameTimeKey)) return;
        // An empty list counts as none showing, so the press then creates a visible display.
        std::vector<fpsDisplay*> displays = e->findObjectsOfType<fpsDisplay>();
        *shown = std::none_of(displays.begin(), displays.end(), [](fpsDisplay* d) { return d->enabled(); });
        if (displays.empty()) addDisplay(*e, *shown);
        for (fpsDisplay* d : displays) d->setEnabled(*shown);
    });
}

} // namespace ambient
