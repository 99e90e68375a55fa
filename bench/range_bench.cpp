// The range under load: one headless frame of level 13 (ten bottles, the walker, the timer, the HUD and the
// bullet camera), and shattering a 10,000-triangle mesh into pieces with bodies, plus the physics step after.
#include "GameBench.h"

#include "engine/base/FileRead.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/data/JsonRead.h"
#include "engine/data/Store.h"
#include "engine/interface/Ui.h"
#include "engine/media/MeshRenderer.h"
#include "levelplay/GlobalScripts.h"
#include "levelplay/TimeController.h"
#include "physics/Physics.h"
#include "range/ExplodeMesh.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <memory>

namespace {

using bench::Game;

void BM_Level13Frame(benchmark::State& state) {
    Game g;
    engine::Engine& e = g.e;
    e.store().setInt("CurrentLevel", 13);
    levelplay::GlobalScripts::CurrLevelIndex = 12;
    if (std::string problem = g.enterAndPlay("GamePlay_KT7"); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    const float dt = 1.f / 60.f;
    // Past the intro: the walker walks, the clock runs, the HUD counts.
    for (int i = 0; i < 180; ++i) e.frame(dt);
    auto* timer = e.findObjectOfType<levelplay::TimeController>();
    int frames = 0;
    for (auto _ : state) {
        e.frame(dt);
        // Keep the level running instead of letting the clock fail it.
        if (++frames % 3000 == 0 && timer) timer->timeToCompleteLevel = 100.f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Level13Frame)->Unit(benchmark::kMicrosecond);

// Loading the level scene as a scene change does: the file read, parsed, built and entered (Awake, OnEnable, the
// colliders registered). The parts are reported beside the whole: read_ms, parse_ms, build_ms, free_ms (the parsed
// document dropped, as Engine::buildScene drops it before entering) and enter_ms.
void BM_LoadGamePlayKT7(benchmark::State& state) {
    Game g;
    engine::Engine& e = g.e;
    if (!e.loadBuildList(SR_DATA_DIR)) {
        state.SkipWithError("no scene list");
        return;
    }
    const std::filesystem::path file = std::filesystem::path(SR_DATA_DIR) / "GamePlay_KT7.json";
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    double read = 0, parse = 0, build = 0, enter = 0, release = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Leaving the last copy is not part of a load.
        e.enterScene(std::make_unique<engine::Scene>());
        state.ResumeTiming();
        // The steps of Engine::buildScene and enterScene, as a scene change takes them.
        auto t0 = Clock::now();
        engine::FileReadError err;
        std::optional<std::string> text = engine::readWholeFile(file, err);
        auto t1 = Clock::now();
        std::string error;
        std::optional<engine::JsonDocument> doc = text ? engine::parseSceneText(std::move(*text), file.string(), error)
                                                       : std::nullopt;
        auto t2 = Clock::now();
        auto scene = doc ? engine::loadSceneDocument(e, *doc, file.string(), error) : nullptr;
        auto t3 = Clock::now();
        if (!scene) {
            state.SkipWithError("GamePlay_KT7 did not load");
            return;
        }
        doc.reset();
        auto t4 = Clock::now();
        e.enterScene(std::move(scene));
        auto t5 = Clock::now();
        read += ms(t0, t1), parse += ms(t1, t2), build += ms(t2, t3), release += ms(t3, t4), enter += ms(t4, t5);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["read_ms"] = read / n;
    state.counters["parse_ms"] = parse / n;
    state.counters["build_ms"] = build / n;
    state.counters["free_ms"] = release / n;
    state.counters["enter_ms"] = enter / n;
}
BENCHMARK(BM_LoadGamePlayKT7)->Unit(benchmark::kMillisecond);

// A grid of 50 x 100 quads: 10,000 triangles with normals and texture coordinates.
std::shared_ptr<engine::Mesh> gridMesh() {
    auto m = std::make_shared<engine::Mesh>();
    m->name = "Grid";
    const int w = 50, h = 100;
    for (int y = 0; y <= h; ++y)
        for (int x = 0; x <= w; ++x) {
            m->vertices.push_back({x * 0.1f, y * 0.1f, 0.f});
            m->normals.push_back({0.f, 0.f, -1.f});
            m->uvs.push_back({float(x) / w, float(y) / h});
        }
    std::vector<unsigned> tris;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned a = y * (w + 1) + x, b = a + 1, c = a + (w + 1), d = c + 1;
            tris.insert(tris.end(), {a, c, b, b, c, d});
        }
    m->submeshes.push_back(std::move(tris));
    return m;
}

// The shattering itself (10,000 pieces with renderers, colliders and bodies), timed alone; the frame after it
// (the wall removed, the pieces' first physics step) is reported as step_ms, and leaving the scene with the
// pieces in it as leave_ms.
void BM_DivideMesh10k(benchmark::State& state) {
    Game g;
    engine::Engine& e = g.e;
    auto mesh = gridMesh();
    double stepSeconds = 0.0, leaveSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto l0 = std::chrono::steady_clock::now();
        e.enterScene(std::make_unique<engine::Scene>());
        leaveSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - l0).count();
        engine::GameObject* go = e.createObject("Wall");
        go->addComponent<engine::MeshRenderer>()->mesh = mesh;
        auto* shatter = go->addComponent<range::ExplodeMesh>();
        e.frame(0.02f);
        state.ResumeTiming();
        shatter->DivideMesh();
        state.PauseTiming();
        auto t0 = std::chrono::steady_clock::now();
        e.frame(0.02f);
        stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.ResumeTiming();
    }
    state.counters["step_ms"] = benchmark::Counter(stepSeconds * 1000.0 / static_cast<double>(state.iterations()));
    // The first entry left an empty scene.
    if (state.iterations() > 1)
        state.counters["leave_ms"] = benchmark::Counter(leaveSeconds * 1000.0 / static_cast<double>(state.iterations() - 1));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DivideMesh10k)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
