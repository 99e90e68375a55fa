// Frame time of the window backend under whatever OpenGL driver is there (Mesa's software rasteriser on CI):
// a range-sized scene at 1280 x 720 with and without a zoomed scope view, its draw calls, and the time from
// nothing to the first drawn frame.
//
//   SDL_VIDEODRIVER=offscreen build/release/bench/render_bench

#include "backend/sdl/SdlBackend.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/Input.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr glm::ivec2 kScreen{1280, 720};

struct Rig {
    engine::TypeRegistry registry;
    engine::Log log;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<sdl::SdlBackend> backend;
    std::string error;

    Rig() {
        engine::registerEngineTypes(registry);
        log.echoToStderr = false;
        engine = std::make_unique<engine::Engine>(registry, log);
        engine->input().setScreenSize(kScreen);
        sdl::WindowOptions options;
        options.size = kScreen;
        options.hidden = true;
        options.vsync = false;
        options.liveInput = false;
        options.sound = false;
        backend = sdl::SdlBackend::open(*engine, options, error);
    }
};

std::shared_ptr<engine::Material> material(const char* name, engine::Color c, bool glass = false) {
    auto m = std::make_shared<engine::Material>();
    m->name = name;
    m->color = c;
    m->transparent = glass;
    m->glossiness = glass ? 0.9f : 0.3f;
    return m;
}

// Roughly what a level holds: ground, a table row, crates and fences, two dozen glass bottles, a walker made of
// a dozen parts, a glass burst in flight, a HUD.
void buildRange(engine::Engine& e, float fieldOfView) {
    e.enterScene(std::make_unique<engine::Scene>());
    auto cube = e.assets().find<engine::Mesh>("Cube");
    auto ground = material("Ground", {0.55f, 0.45f, 0.3f, 1.f});
    auto wood = material("Wood", {0.5f, 0.33f, 0.18f, 1.f});
    auto figure = material("Figure", {0.8f, 0.6f, 0.5f, 1.f});
    auto glass = material("Glass", {0.3f, 0.7f, 0.4f, 0.35f}, true);
    auto place = [&](glm::vec3 at, glm::vec3 scale, std::shared_ptr<engine::Material> m) {
        engine::GameObject* go = e.createObject("Part");
        go->transform().setPosition(at);
        go->transform().localScale = scale;
        auto* r = go->addComponent<engine::MeshRenderer>();
        r->mesh = cube;
        r->material = std::move(m);
    };
    engine::GameObject* cam = e.createObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().setPosition({0.f, 1.6f, -2.f});
    cam->addComponent<engine::Camera>()->fieldOfView = fieldOfView;
    place({0.f, -0.5f, 40.f}, {120.f, 1.f, 120.f}, ground);
    for (int i = 0; i < 8; ++i) place({-14.f + i * 4.f, 0.5f, 30.f}, {3.f, 1.f, 1.f}, wood);
    for (int i = 0; i < 30; ++i) place({-30.f + (i % 10) * 6.f, 0.6f, 45.f + (i / 10) * 8.f}, {1.2f, 1.2f, 1.2f}, wood);
    for (int i = 0; i < 24; ++i) place({-12.f + i * 1.f, 1.25f, 30.f}, {0.25f, 0.5f, 0.25f}, glass);
    for (int i = 0; i < 12; ++i) place({2.f + (i % 3) * 0.2f, 0.3f + i * 0.15f, 36.f}, {0.2f, 0.2f, 0.2f}, figure);
    engine::GameObject* burst = e.createObject("Burst");
    burst->transform().setPosition({0.f, 1.3f, 30.f});
    auto* ps = burst->addComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->startSize = 0.08f;
    ps->emit(200);
    engine::GameObject* canvas = e.createObject("Canvas");
    canvas->addComponent<engine::UiCanvas>();
    for (int i = 0; i < 6; ++i) {
        engine::GameObject* t = e.createObject("Hud");
        t->transform().setParent(&canvas->transform(), false);
        auto* r = t->addComponent<engine::UiRect>();
        r->anchorMin = r->anchorMax = {0.f, 1.f};
        r->offsetMin = {20.f + i * 200.f, -60.f};
        r->offsetMax = {200.f + i * 200.f, -20.f};
        t->addComponent<engine::UiPanel>()->color = {0.f, 0.f, 0.f, 0.4f};
        t->addComponent<engine::UiText>()->text = "Bottles 3/5";
    }
}

void BM_RangeFrame(benchmark::State& state) {
    Rig rig;
    if (!rig.backend) {
        state.SkipWithError(("no window: " + rig.error).c_str());
        return;
    }
    const bool scoped = state.range(0) != 0;
    buildRange(*rig.engine, scoped ? 8.f : 60.f);
    for (int i = 0; i < 3; ++i) rig.engine->frame(1.f / 60.f);
    for (auto _ : state) {
        rig.engine->frame(1.f / 60.f);
        rig.backend->finish();
    }
    state.counters["drawCalls"] = rig.backend->stats().drawCalls;
    state.counters["meshesDrawn"] = rig.backend->stats().meshesDrawn;
    state.counters["culled"] = rig.backend->stats().culled;
    state.SetLabel(scoped ? "scope (8 degrees)" : "open view (60 degrees)");
}
BENCHMARK(BM_RangeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// From nothing to the first frame on screen: engine, window, GL context, shaders, font atlas, scene, one frame.
void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Rig rig;
        if (!rig.backend) {
            state.SkipWithError(("no window: " + rig.error).c_str());
            return;
        }
        buildRange(*rig.engine, 60.f);
        rig.engine->frame(1.f / 60.f);
        rig.backend->finish();
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
