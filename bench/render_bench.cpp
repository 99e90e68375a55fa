// The window backend on the real range: level 1 of GamePlay_KT7 at 1280 x 720 under whatever OpenGL driver is
// there (Mesa's software rasteriser on CI), in the open view and through the scope, with its draw calls; the time
// from nothing to the first drawn frame of the level; and the peak resident memory while a level runs.
//
//   SDL_VIDEODRIVER=offscreen build/release/bench/render_bench

#include "app/GameTypes.h"
#include "app/WindowPlay.h"

#include "backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/data/Store.h"
#include "engine/EngineTypes.h"
#include "engine/input/Input.h"
#include "engine/interface/Ui.h"
#include "kits/rifle/RifleInputController.h"
#include "levelplay/GlobalScripts.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

constexpr glm::ivec2 kScreen{1280, 720};
constexpr float kFrame = 1.f / 60.f;

// The game's engine with a hidden window on it, level 1 entered and started (past its ready panel).
struct Level {
    engine::TypeRegistry registry;
    engine::Log log;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<sdl::SdlBackend> backend;
    std::string error;

    // Seconds spent on each stage of getting there.
    double typesAndAssets = 0.0, window = 0.0, scene = 0.0;

    Level() {
        using Clock = std::chrono::steady_clock;
        auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
        auto t = Clock::now();
        // Kit-wide and app-wide state starts afresh, as at a launch (the benchmark makes several levels).
        rifle::Rifle::showOverlay = true;
        levelplay::GlobalScripts::reset();
        installGameDressing();
        registerGameTypes(registry);
        log.echoToStderr = false;
        engine = std::make_unique<engine::Engine>(registry, log);
        engine->loadBuildList(SR_DATA_DIR);
        engine->input().setScreenSize(kScreen);
        prepareGameEngine(*engine);
        typesAndAssets = since(t);
        t = Clock::now();
        sdl::WindowOptions options;
        options.size = kScreen;
        options.hidden = true;
        options.vsync = false;
        options.liveInput = false;
        options.sound = false;
        options.rememberFullscreen = false;
        // As a player's window: frames go straight to the window.
        options.readableFrames = false;
        backend = sdl::SdlBackend::open(*engine, options, error);
        window = since(t);
        if (!backend) return;
        t = Clock::now();
        prepareLevelStart(engine->store(), 1);
        if (!engine->enterSceneNow(kLevelScene)) {
            error = "cannot enter " + std::string(kLevelScene);
            backend.reset();
        }
        scene = since(t);
    }
    bool start() {
        for (int i = 0; i < 3; ++i) engine->frame(kFrame);
        engine::GameObject* play = engine->find("playButton");
        auto* button = play ? play->getComponent<engine::UiButton>() : nullptr;
        if (!button || !button->click()) return false;
        for (int i = 0; i < 10; ++i) engine->frame(kFrame);
        return true;
    }
};

// User and system time of the whole process, every thread.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_RangeFrame(benchmark::State& state) {
    Level level;
    if (!level.backend) {
        state.SkipWithError(("no window: " + level.error).c_str());
        return;
    }
    if (!level.start()) {
        state.SkipWithError("the level's play button did not start it");
        return;
    }
    const bool scoped = state.range(0) == 1;
    // The open view with the 3D scene at half the width and height (a quarter of the pixels), the interface at full.
    if (state.range(0) == 2) level.backend->renderer().setResolutionScale(0.5f);
    if (scoped) {
        // As the player does: the scope up, two steps in.
        rifle::WeaponHandle* handle = rifle::findWeaponHandle(*level.engine);
        if (!handle) {
            state.SkipWithError("no weapon handle in the level");
            return;
        }
        handle->toggleScope();
        handle->zoomStep(1);
        handle->zoomStep(1);
        // Let the view settle on the scope step.
        for (int i = 0; i < 60; ++i) level.engine->frame(kFrame);
    }
    const double cpuBefore = processorSeconds();
    for (auto _ : state) {
        level.engine->frame(kFrame);
        level.backend->finish();
    }
    // The driver draws on threads of its own: the processor time a frame over all of them, beside the real time.
    state.counters["cpuMsPerFrame"] =
        (processorSeconds() - cpuBefore) * 1e3 / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["drawCalls"] = level.backend->stats().drawCalls;
    state.counters["meshesDrawn"] = level.backend->stats().meshesDrawn;
    state.counters["culled"] = level.backend->stats().culled;
    state.counters["peakRssMB"] = peakResidentMegabytes();
    const rifle::Rifle* held = rifle::findActiveRifle(*level.engine);
    state.counters["scope"] = held && held->zoomed() ? 1 : 0;
    state.SetLabel(scoped ? "level 1 through the scope" : state.range(0) == 2 ? "level 1, open view, 3D at 50 %" : "level 1, open view");
}
// Timed by the clock on the wall: the frame's work is mostly on the driver's threads, which the main thread's time
// the library counts by default leaves out (it then ran each case for a thousand frames).
BENCHMARK(BM_RangeFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// From nothing to the first frame of level 1 on screen: types, engine, the art made by code, window, GL context,
// shaders, font atlas, the scene, one frame.
void BM_StartupToFirstFrame(benchmark::State& state) {
    double assetsMs = 0, windowMs = 0, sceneMs = 0, frameMs = 0, drawMs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Level level;
        if (!level.backend) {
            state.SkipWithError(("no window: " + level.error).c_str());
            return;
        }
        // The 3D drawing's share of the first frame (meshes uploaded, shaders first used), timed around the
        // renderer's hook.
        std::chrono::steady_clock::time_point drawStart;
        auto& render = level.engine->hooks().render;
        render.insert(render.begin(), [&] { drawStart = std::chrono::steady_clock::now(); });
        render.push_back([&] {
            level.backend->finish();
            drawMs += std::chrono::duration<double>(std::chrono::steady_clock::now() - drawStart).count() * 1e3;
        });
        auto frameStart = std::chrono::steady_clock::now();
        level.engine->frame(kFrame);
        level.backend->finish();
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        assetsMs += level.typesAndAssets * 1e3;
        windowMs += level.window * 1e3;
        sceneMs += level.scene * 1e3;
        frameMs += std::chrono::duration<double>(end - frameStart).count() * 1e3;
    }
    // Mean milliseconds of each stage.
    const double n = static_cast<double>(state.iterations());
    state.counters["typesAndArtMs"] = assetsMs / n;
    state.counters["windowMs"] = windowMs / n;
    state.counters["sceneMs"] = sceneMs / n;
    state.counters["firstFrameMs"] = frameMs / n;
    state.counters["firstDrawMs"] = drawMs / n;
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
