/*
 * Keeps the frame-time displays in step with the ShowFrameTime setting through two engine hooks.
 * Entering a scene adds a display if there is none; each frame start handles the key and setting
 * changes made elsewhere. Both hooks share the last applied value, held by shared pointer because
 * it must outlive the install call.
 */
#include "FrameTimeToggle.h"

#include "fpsDisplay.h"

#include "engine/data/Settings.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <memory>

namespace ambient {

namespace {

void addDisplay(engine::Engine& engine, bool shown) {
    engine::GameObject* go = engine.createObject("FrameTimeDisplay");
    if (!go) return;
    auto display = std::make_unique<fpsDisplay>();
    display->initEnabled(shown);
    go->addComponent(std::move(display));
}

} // namespace

void installFrameTimeToggle(engine::Engine& engine) {
    // The setting last put on the displays: a change from elsewhere (the settings screen) is put on them too.
    auto applied = std::make_shared<bool>(engine.settings().flag(engine::setting::ShowFrameTime));
    engine::Engine* e = &engine;
    engine.hooks().sceneEntered.push_back([e, applied](engine::Scene&) {
        *applied = e->settings().flag(engine::setting::ShowFrameTime);
        if (e->findObjectOfType<fpsDisplay>() == nullptr) addDisplay(*e, *applied);
    });
    engine.hooks().beginFrame.push_back([e, applied] {
        if (!e->activeScene()) return;
        engine::Settings& settings = e->settings();
        std::vector<fpsDisplay*> displays = e->findObjectsOfType<fpsDisplay>();
        // The key shows the displays only if none is enabled, so one enabled among several turns
        // them all off.
        if (e->input().getKeyDown(kFrameTimeKey))
            settings.setFlag(engine::setting::ShowFrameTime,
                             std::none_of(displays.begin(), displays.end(), [](fpsDisplay* d) { return d->enabled(); }));
        else if (settings.flag(engine::setting::ShowFrameTime) == *applied)
            return;
        *applied = settings.flag(engine::setting::ShowFrameTime);
        // A display added here already starts in the right state; the loop below covers those
        // found earlier.
        if (displays.empty()) addDisplay(*e, *applied);
        for (fpsDisplay* d : displays) d->setEnabled(*applied);
    });
}

} // namespace ambient
