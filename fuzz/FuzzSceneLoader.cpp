// Scene files of any shape: the loader builds the scene or refuses it with one line, and never crashes.

#include "GameTypes.h"

#include "engine/Engine.h"
#include "engine/JsonRead.h"
#include "engine/SceneLoader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The game's types and assets, made once: loading a scene only reads them.
struct Game {
    engine::TypeRegistry registry;
    engine::Log log;
    std::unique_ptr<engine::Engine> engine;

    Game() {
        log.echoToStderr = false;
        registerGameTypes(registry);
        engine = std::make_unique<engine::Engine>(registry, log);
        prepareGameEngine(*engine);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Game game;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::JsonReadError bad;
    std::optional<engine::Json> doc = engine::parseJson(text, bad);
    if (!doc) {
        if (bad.reason.empty()) std::abort();
        return 0;
    }
    std::string error;
    std::unique_ptr<engine::Scene> scene = engine::loadSceneJson(*game.engine, *doc, "fuzz.json", error);
    // A refusal always says why, on one line.
    if (!scene && (error.empty() || error.find('\n') != std::string::npos)) {
        std::fprintf(stderr, "refused without one line of reason: [%s]\n", error.c_str());
        std::abort();
    }
    scene.reset();
    game.log.takeCaptured();
    return 0;
}
