// The range under load: one headless frame of level 13 (ten bottles, the walker, the timer, the HUD and the
// bullet camera), and shattering a 10,000-triangle mesh into pieces with bodies, plus the physics step after.
#include "GameBench.h"

#include "engine/Engine.h"
#include "engine/MeshRenderer.h"
#include "engine/Store.h"
#include "engine/Ui.h"
#include "levelplay/GlobalScripts.h"
#include "levelplay/TimeController.h"
#include "physics/Physics.h"
#include "range/ExplodeMesh.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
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
