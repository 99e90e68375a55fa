// Scene files of any shape: the loader builds the scene or refuses it with one line, and never crashes.

#include "GameTypes.h"

#include "engine/Engine.h"
#include "engine/SceneLoader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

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
    // The steps of a scene change: parsed as the engine parses a file, then built.
    std::string error;
    std::optional<engine::JsonDocument> doc =
        engine::parseSceneText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
    if (!doc) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    std::unique_ptr<engine::Scene> scene = engine::loadSceneDocument(*game.engine, *doc, "fuzz.json", error);
    // A refusal always says why, on one line.
    if (!scene && (error.empty() || error.find('\n') != std::string::npos)) {
        std::fprintf(stderr, "refused without one line of reason: [%s]\n", error.c_str());
        std::abort();
    }
    scene.reset();
    game.log.takeCaptured();
    return 0;
}
