// The engine's own costs: the frame loop per behaviour, loading a big scene file, a scripted second of the demo.
#include "app/DemoBehaviours.h"

#include "backend/headless/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/EngineTypes.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

namespace {

// Trivial per-frame work: one float moves.
class Ticker : public engine::Behaviour {
public:
    float value = 0.f;
    void update() override { value += 1.f; }
    static void describe(engine::TypeBuilder<Ticker>& t) { t.field("value", &Ticker::value); }
};

// The same work without the engine: a plain loop of virtual calls over heap objects.
struct PlainBase {
    // The vector further down owns its tickers as PlainBase pointers, so deleting one through the
    // base needs this destructor to be virtual.
    virtual ~PlainBase() = default;
    virtual void update() = 0;
};
struct PlainTicker : PlainBase {
    float value = 0.f;
    void update() override { value += 1.f; }
};

// Shared by the three loops below, so their items per second all count calls of update() and can
// be compared directly.
constexpr int kBehaviours = 10000;

void BM_FrameOf10000Behaviours(benchmark::State& state) {
    engine::TypeRegistry reg;
    engine::registerEngineTypes(reg);
    reg.add<Ticker>("Ticker");
    engine::Log log;
    engine::Engine e(reg, log);
    e.enterScene(std::make_unique<engine::Scene>());
    for (int i = 0; i < kBehaviours; ++i) e.createObject("t")->addComponent<Ticker>();
    // One frame runs before the timed loop, so any work done only on the first frame after the
    // objects were made stays out of the figure.
    e.frame(1 / 60.f);
    for (auto _ : state) e.frame(1 / 60.f);
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_FrameOf10000Behaviours)->Unit(benchmark::kMicrosecond);

// The frame's overhead proper: the same behaviours, where the engine put them in memory, called by a plain loop.
void BM_PlainLoopOverTheSameBehaviours(benchmark::State& state) {
    engine::TypeRegistry reg;
    engine::registerEngineTypes(reg);
    reg.add<Ticker>("Ticker");
    engine::Log log;
    engine::Engine e(reg, log);
    e.enterScene(std::make_unique<engine::Scene>());
    std::vector<engine::Behaviour*> all;
    // The vector only borrows the behaviours. The pointers stay good because nothing destroys an
    // object before the loop ends.
    for (int i = 0; i < kBehaviours; ++i) all.push_back(e.createObject("t")->addComponent<Ticker>());
    for (auto _ : state) {
        for (engine::Behaviour* b : all) b->update();
        // Makes the compiler treat the written values as read here. Without it the additions of
        // successive passes could be merged or dropped, as nothing else uses the results.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_PlainLoopOverTheSameBehaviours)->Unit(benchmark::kMicrosecond);

// The cheapest possible loop: small objects allocated back to back.
void BM_PlainLoopOf10000VirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> all;
    for (int i = 0; i < kBehaviours; ++i) all.push_back(std::make_unique<PlainTicker>());
    for (auto _ : state) {
        for (auto& p : all) p->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_PlainLoopOf10000VirtualCalls)->Unit(benchmark::kMicrosecond);

void BM_Load2000ObjectScene(benchmark::State& state) {
    engine::TypeRegistry reg;
    engine::registerEngineTypes(reg);
    engine::Log log;
    engine::Engine e(reg, log);
    engine::Json doc = {{"objects", engine::Json::array()}};
    for (int i = 0; i < 2000; ++i) {
        engine::Json o = {{"id", "o" + std::to_string(i)},
                          {"name", "Object " + std::to_string(i)},
                          {"transform", {{"position", {i, 0, i % 7}}, {"rotation", {0, i % 360, 0}}}},
                          {"components", engine::Json::array({{{"type", "MeshRenderer"}, {"mesh", "Cube"}, {"material", "Default"}}})}};
        // Every tenth object is a root and the nine after it are its children: object 37 gets 37 -
        // 7, so its parent is o30. That makes 200 roots in a hierarchy two levels deep, with each
        // parent ahead of its children in the array.
        if (i % 10) o["parent"] = "o" + std::to_string(i - i % 10);
        doc["objects"].push_back(o);
    }
    // The text is made once, outside the loop, so writing the JSON is not timed.
    const std::string text = doc.dump();
    for (auto _ : state) {
        std::string error;
        // As a scene file is loaded: parsed into the builder's document, then built.
        std::optional<engine::JsonDocument> parsed = engine::parseSceneText(text, "big.json", error);
        // A failed parse leaves an empty optional, which must not be dereferenced, so a null scene
        // stands for failure of either step.
        auto scene = parsed ? engine::loadSceneDocument(e, *parsed, "big.json", error) : nullptr;
        if (!scene) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(BM_Load2000ObjectScene)->Unit(benchmark::kMillisecond);

void BM_ScriptedSecondOfTheDemo(benchmark::State& state) {
    auto dataDir = std::filesystem::temp_directory_path() / "sniper-range-bench";
    auto scenesDir = dataDir / "scenes";
    std::filesystem::create_directories(scenesDir);
    // Overwriting matters when an interrupted run has left its folder behind: without the option
    // copy_file throws if the target exists.
    std::filesystem::copy_file(std::filesystem::path(SR_DATA_DIR) / "Demo.json", scenesDir / "Demo.json",
                               std::filesystem::copy_options::overwrite_existing);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the first run starts.
    std::ofstream(scenesDir / "build.json") << R"({"scenes": ["Demo"]})";
    headless::ScriptOptions options;
    options.scenesDir = scenesDir;
    options.dataDir = dataDir;
    options.registerTypes = [](engine::TypeRegistry& r) {
        engine::registerEngineTypes(r);
        demo::registerTypes(r);
    };
    // The number of braces matters: these make steps an array holding one object, while one pair
    // fewer would make it a plain object.
    const engine::Json script = {{"scene", "Demo"}, {"steps", {{{"seconds", 1.0}}}}};
    for (auto _ : state) {
        // New streams for each run, so a failure reports only the text of its own run.
        std::ostringstream out, err;
        if (headless::runScriptJson(script, "bench", options, out, err) != 0) state.SkipWithError(err.str().c_str());
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_ScriptedSecondOfTheDemo)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
