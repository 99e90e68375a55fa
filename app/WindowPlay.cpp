#include "WindowPlay.h"

#include "GameLog.h"
#include "GameTypes.h"
#include "ReplayKeeper.h"

#include "backend/sdl/ControllerMappings.h"
#include "backend/sdl/ScriptWindow.h"
#include "backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/data/DataDir.h"
#include "engine/data/Settings.h"
#include "engine/data/Store.h"
#include "engine/input/Input.h"
#include "engine/media/MeshRenderer.h"
#include "engine/procedural/Procedural.h"
#include "kits/bullettime/Bullet.h"
#include "kits/rifle/Rifle.h"
#include "kits/rifle/RifleInputController.h"
#include "levelplay/GlobalScripts.h"
#include "range/Marksman.h"
#include "services/AddressOpener.h"
#include "services/ConsentStep.h"
#include "services/CustomAnalytics.h"

#include <algorithm>
#include <regex>
#include <cstdlib>
#include <future>
#include <iostream>
#include <memory>

namespace {

// The art made by code, on a worker while the window opens: opening it needs none of the art, so the two
// take the time of the longer instead of both.
struct ArtOnAWorker {
    std::future<void> job;
    void start(engine::Engine& e) {
        job = std::async(std::launch::async, [&e] { procedural::buildAssets(e.assets()); });
    }
    // Waits for the art (and passes on what went wrong making it).
    void ready() {
        if (job.valid()) job.get();
    }
};

} // namespace

void installGameDressing() {
    sdl::Renderer::setDefaultDresser([](engine::Engine& eng, const engine::Camera& view, sdl::FrameDressing& dress) {
        rifle::Rifle* held = rifle::findActiveRifle(eng);
        if (held && held->zoomed() && held->camera.get() == &view) {
            dress.scope = true;
            dress.steadyScope = range::Marksman::playing();
            // Looking through the scope, the rifle itself is out of sight.
            for (engine::MeshRenderer* r : held->gameObject().getComponentsInChildren<engine::MeshRenderer>())
                dress.hidden.push_back(r);
        }
        for (bullettime::Bullet* b : eng.findObjectsOfType<bullettime::Bullet>()) {
            if (!b->enabled() || b->stopped || !b->gameObject().activeInHierarchy()) continue;
            const glm::vec3 head = b->transform().position();
            // Tracer orange: it must stand out against both the sky and the sand.
            dress.glows.push_back({head, {1.f, 0.55f, 0.15f, 1.f}});
            // A streak of a few metres behind it, shorter just after the muzzle.
            const float length = std::min(b->distanceFlown, 6.f);
            if (length <= 0.01f) continue;
            sdl::FrameDressing::Trail trail;
            trail.head = head;
            trail.tail = head - b->direction() * length;
            trail.color = {1.f, 0.5f, 0.1f, 0.85f};
            dress.trails.push_back(trail);
        }
    });
}

void prepareLevelStart(engine::Store& store, int level) {
    // Only a win opens levels: a level played by number leaves the player's unlocked levels as they were.
    store.setInt(levelplay::keys::CurrentLevel, level);
    // Skipping the main menu skips its first-launch volume too; without it the level would start mute.
    if (!store.hasKey(levelplay::keys::SoundValue)) store.setFloat(levelplay::keys::SoundValue, 1.f);
    // What the level selection sets beside the store when a level is picked.
    levelplay::GlobalScripts::CurrLevelIndex = level - 1;
}

std::optional<std::pair<int, int>> parseWindowSize(const std::string& text) {
    static const std::regex pattern(R"(^(\d{1,5})x(\d{1,5})$)");
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) return std::nullopt;
    const int w = std::stoi(m[1]), h = std::stoi(m[2]);
    if (w < 160 || h < 120 || w > 16384 || h > 16384) return std::nullopt;
    return std::make_pair(w, h);
}

bool displayAvailable() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

std::optional<int> playInWindow(const WindowPlayOptions& options) {
    installGameDressing();
    sdl::WindowOptions window;
    window.fullscreen = options.fullscreen;
    // Nothing reads a player's frames back.
    window.readableFrames = false;
    window.controllerMappings = options.dataDir / sdl::kControllerMappingsFile;
    if (!options.windowed.empty()) {
        auto size = parseWindowSize(options.windowed);
        if (!size) {
            std::cerr << "--windowed: expected WxH in pixels (at least 160x120), got '" << options.windowed << "'\n";
            return 2;
        }
        window.size = {size->first, size->second};
    }

    engine::TypeRegistry registry;
    registerGameTypes(registry);
    engine::Log log;
    std::filesystem::path logFile;
    if (!options.stateDir.empty()) {
        std::string why;
        if (auto file = rotateGameLogs(options.stateDir, why)) logFile = *file;
        else std::cerr << "warning: log: " << why << "; the game's log lines are not kept\n";
    }
    GameLogFile logged(log, logFile, options.verbose);
    // Made before the engine, so it outlives everything the engine holds that listens to it.
    engine::Settings settings(options.configDir / std::string(engine::settingsFileName), log);
    engine::Engine eng(registry, log);
    if (!eng.loadBuildList(options.scenesDir)) {
        std::cerr << "cannot read the scene list in " << options.scenesDir.string() << "\n";
        return 1;
    }
    engine::Store store(options.dataDir / std::string(engine::storeFileName), log);
    store.load();
    store.holdWith(options.dataLock);
    eng.setStore(&store);
    settings.loadOrMigrate(store);
    eng.setSettings(&settings);
    if (options.seed) eng.random().seed(*options.seed);
    ArtOnAWorker art;
    art.start(eng);
    attachGameSystems(eng);

    std::string error;
    auto backend = sdl::SdlBackend::open(eng, window, error);
    art.ready();
    if (!backend) {
        std::cerr << "No window: " << error << ".\n";
        return std::nullopt;
    }
    // The result dialogs offer the run that just ended again, played in this window.
    if (ReplayKeeper* keeper = ReplayKeeper::of(eng)) {
        sdl::SdlBackend* shown = backend.get();
        keeper->watchable = true;
        keeper->seed = options.seed.value_or(1);
        keeper->onWatching = [shown](bool on) { shown->suspendInput(on); };
        keeper->drawing = [shown](bool on) { shown->skipDrawing = !on; };
        backend->frameDriver = [keeper](float dt) { return keeper->watchTick(dt); };
        backend->keyTap = [keeper, shown](const std::string& key) {
            keeper->watchKey(key);
            // Paused, no frame runs: the overlay's change is drawn over the same picture.
            if (keeper->watching() && keeper->watchPaused()) shown->redraw();
        };
        // What it is and how to drive it, drawn by the window over the replay's frames only.
        backend->overlay = [keeper](glm::ivec2 frame) {
            return keeper->watching() ? replayOverlay(frame, keeper->watchShown()) : std::vector<engine::GuiDraw>{};
        };
    }
    // A player is at the screen: store pages open on the desktop.
    services::setOpener(services::openWithDesktop);
    // A level asked for by number is played once the player has answered the consent panel: straight away when
    // that was done on an earlier launch, else from the main menu the start-up scene leads to.
    std::optional<int> pendingLevel = options.level;
    const auto startPendingLevel = [&] {
        prepareLevelStart(store, *pendingLevel);
        pendingLevel.reset();
        return eng.enterSceneNow(kLevelScene);
    };
    if (pendingLevel && store.getInt(services::consentKey) == 1) {
        if (!startPendingLevel()) {
            std::cerr << "cannot start the range scene " << kLevelScene << "\n";
            return 1;
        }
    } else if (eng.buildList().empty() || !eng.enterSceneNow(eng.buildList().front())) {
        std::cerr << "cannot start the first scene of the scene list\n";
        return 1;
    }
    backend->run([&] {
        if (pendingLevel && eng.activeSceneIndex() == kMainMenuIndex && !startPendingLevel())
            std::cerr << "cannot start the range scene " << kLevelScene << "\n";
        // Nobody reads the captured log lines or the sent analytics events in a window; without this they
        // would pile up over a long session.
        (void)log.takeCaptured();
        services::sentEvents(eng).clear();
        return options.stop && options.stop();
    });
    return 0;
}

int runScriptMaybeWindowed(const std::filesystem::path& file, headless::ScriptOptions options, bool window,
                           const std::filesystem::path& screenshots) {
    installGameDressing();
    sdl::ScriptWindow shown(window);
    shown.folder = !screenshots.empty() ? screenshots : file.has_parent_path() ? file.parent_path() : ".";
    // In a window the game's preparation (prepareGameEngine) makes its art while the window opens.
    auto art = std::make_shared<ArtOnAWorker>();
    if (window) {
        options.prepareEngine = [art](engine::Engine& e) {
            art->start(e);
            attachGameSystems(e);
        };
    }
    shown.attach(options);
    if (window) {
        options.prepareEngine = [art, opened = options.prepareEngine](engine::Engine& e) {
            try {
                opened(e);
            } catch (...) {
                art->job.wait();  // it writes into the engine, which is about to go
                throw;
            }
            art->ready();
        };
    }
    return headless::runScript(file, options, std::cout, std::cerr);
}
