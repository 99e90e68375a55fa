#include "WindowPlay.h"

#include "GameTypes.h"

#include "backend/sdl/ScriptWindow.h"
#include "backend/sdl/SdlBackend.h"
#include "engine/DataDir.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Store.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

bool displayAvailable() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

std::optional<int> playInWindow(const WindowPlayOptions& options) {
    sdl::WindowOptions window;
    window.fullscreen = options.fullscreen;
    if (!options.windowed.empty()) {
        int w = 0, h = 0;
        if (std::sscanf(options.windowed.c_str(), "%dx%d", &w, &h) != 2 || w < 160 || h < 120 || w > 16384 || h > 16384) {
            std::cerr << "--windowed: expected WxH in pixels (at least 160x120), got '" << options.windowed << "'\n";
            return 2;
        }
        window.size = {w, h};
    }

    engine::TypeRegistry registry;
    registerGameTypes(registry);
    engine::Log log;
    engine::Engine eng(registry, log);
    if (!eng.loadBuildList(options.scenesDir)) {
        std::cerr << "cannot read the scene list in " << options.scenesDir.string() << "\n";
        return 1;
    }
    engine::Store store(options.dataDir / std::string(engine::storeFileName), log);
    store.load();
    eng.setStore(&store);
    if (options.seed) eng.random().seed(*options.seed);
    prepareGameEngine(eng);

    std::string error;
    auto backend = sdl::SdlBackend::open(eng, window, error);
    if (!backend) {
        std::cerr << "No window: " << error << ".\n";
        return std::nullopt;
    }
    if (eng.buildList().empty() || !eng.enterSceneNow(eng.buildList().front())) {
        std::cerr << "cannot start the first scene of the scene list\n";
        return 1;
    }
    backend->run([] { return headless::quitSignalled(); });
    return 0;
}

int runScriptMaybeWindowed(const std::filesystem::path& file, headless::ScriptOptions options, bool window) {
    sdl::ScriptWindow shown(window);
    shown.attach(options);
    return headless::runScript(file, options, std::cout, std::cerr);
}
