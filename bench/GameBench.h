#pragma once

// An engine with every component type of the game and its systems hooked in, for benchmarks of real scenes.
#include "app/GameTypes.h"

#include "engine/Engine.h"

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
    engine::TypeRegistry registry;
    engine::Log log;
    engine::Engine e;
};

} // namespace bench
