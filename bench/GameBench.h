#pragma once

// An engine with every component type of the game and its systems hooked in, for benchmarks of real scenes.
#include "app/GameTypes.h"

#include "engine/core/Engine.h"
#include "engine/interface/Ui.h"

#include <string>

namespace bench {

struct Game {
    Game() : e(withTypes(registry), log) {
        log.echoToStderr = false;
        prepareGameEngine(e);
    }
    static engine::TypeRegistry& withTypes(engine::TypeRegistry& r) {
        registerGameTypes(r);
        return r;
    }
    // Loads a scene of data/, lets it settle and presses its play button as a player would. Empty when all went
    // well, else what did not.
    std::string enterAndPlay(const std::string& scene) {
        if (!e.loadBuildList(SR_DATA_DIR)) return "no scene list";
        if (!e.enterSceneNow(scene)) return scene + " did not load";
        for (int i = 0; i < 3; ++i) e.frame(1.f / 60.f);
        engine::GameObject* play = e.find("playButton");
        if (!play || !play->getComponent<engine::UiButton>()->click()) return "no play button";
        return "";
    }

    engine::TypeRegistry registry;
    engine::Log log;
    engine::Engine e;
};

} // namespace bench
