// Scene files of any shape: the loader builds the scene or refuses it with one line, and never crashes; a scene
// it builds then runs a few frames, so what its behaviours do with the values it accepted is tried too.

#include "GameTypes.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/procedural/Procedural.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

// A few frames: Awake, Start, updates, physics steps, delayed calls due at once.
constexpr int kFrames = 5;

// The game's types and assets, made once; each input gets an engine of its own, so nothing one scene did to the
// engine (its time scale, a quit) carries over to the next.
struct Game {
    engine::TypeRegistry registry;
    engine::Log log;
    engine::AssetRegistry assets;

    Game() {
        log.echoToStderr = false;
        registerGameTypes(registry);
        assets.addEngineDefaults();
        procedural::buildAssets(assets);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Game game;
    engine::Engine engine(game.registry, game.log);
    engine.assets() = game.assets;
    attachGameSystems(engine);
    // The steps of a scene change: parsed as the engine parses a file, then built.
    std::string error;
    std::optional<engine::JsonDocument> doc =
        engine::parseSceneText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
    if (!doc) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    std::unique_ptr<engine::Scene> scene = engine::loadSceneDocument(engine, *doc, "fuzz.json", error);
    // A refusal always says why, on one line.
    if (!scene && (error.empty() || error.find('\n') != std::string::npos)) {
        std::fprintf(stderr, "refused without one line of reason: [%s]\n", error.c_str());
        std::abort();
    }
    if (scene) {
        engine.enterScene(std::move(scene));
        for (int i = 0; i < kFrames && !engine.quitRequested(); ++i) engine.frame(1.f / 30.f);
    }
    game.log.takeCaptured();
    return 0;
}
