// The decorations' rotators: 10,000 of them in a scene, one frame at a time, against a plain loop of the same
// rotations; and what one turn through Transform::rotate costs. Prints the ratios at the end.
#include "ambient/AmbientTypes.h"
#include "ambient/imagerotate.h"
#include "ambient/ObjectRotaion.h"
#include "ambient/planetrotate.h"
#include "ambient/RotateOnX.h"
#include "ambient/RotateOnY.h"
#include "ambient/RotateOnZ.h"
#include "ambient/rotation.h"
#include "ambient/rotation1.h"
#include "ambient/rotation2.h"
#include "ambient/Rotator.h"

#include "engine/core/Engine.h"
#include "engine/EngineTypes.h"

#include "TimesReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 10000;
constexpr float kFrame = 1.f / 60.f;

// An engine with the decorations' types and an empty scene to fill.
struct Bench {
    engine::TypeRegistry reg;
    engine::Log log;
    engine::Engine e{reg, log};
    Bench() {
        ambient::registerTypes(reg);
        log.echoToStderr = false;
        e.enterScene(std::make_unique<engine::Scene>());
    }
};

// What one object of the mix turns by: about which axis, and how many degrees a frame, a second or a physics step.
struct Spin {
    int axis;
    float degrees;
    enum Per { Frame, Second, Step } per;
};

// The ten rotators in turn, each at its scene default or, where that is 0, a speed of its own.
Spin spinOf(int i, engine::GameObject& go) {
    switch (i % 10) {
    case 0: go.addComponent<ambient::RotateOnX>(); return {0, 2.f, Spin::Frame};
    case 1: go.addComponent<ambient::RotateOnY>(); return {1, 5.f, Spin::Frame};
    case 2: go.addComponent<ambient::RotateOnZ>(); return {2, 5.f, Spin::Frame};
    case 3: go.addComponent<ambient::rotation>()->speed = 3.f; return {1, 3.f, Spin::Frame};
    case 4: go.addComponent<ambient::rotation1>()->speed = 4.f; return {0, 4.f, Spin::Frame};
    case 5: go.addComponent<ambient::rotation2>()->speed = 6.f; return {2, 6.f, Spin::Frame};
    case 6: go.addComponent<ambient::Rotator>()->rotate = true; return {2, 2.f, Spin::Step};
    case 7: go.addComponent<ambient::ObjectRotaion>(); return {1, 50.f, Spin::Second};
    case 8: go.addComponent<ambient::imagerotate>()->speed = 30; return {2, 30.f, Spin::Second};
    default: go.addComponent<ambient::planetrotate>()->speed = 45; return {2, 45.f, Spin::Second};
    }
}

void BM_SceneOf10000Rotators(benchmark::State& state) {
    Bench b;
    for (int i = 0; i < kObjects; ++i) spinOf(i, *b.e.createObject("spinner"));
    b.e.frame(kFrame);
    for (auto _ : state) b.e.frame(kFrame);
    state.SetItemsProcessed(state.iterations() * kObjects);
}

// The same turns of the same mix with no engine: quaternions in an array, each turned about one axis by a turn
// made again only when its angle changes (as the rotators do), the per-step ones on the frames that take a step.
void BM_PlainLoopOfTheSameRotations(benchmark::State& state) {
    Bench b;
    std::vector<Spin> spins;
    for (int i = 0; i < kObjects; ++i) spins.push_back(spinOf(i, *b.e.createObject("spinner")));
    struct Turned {
        glm::quat q{1.f, 0.f, 0.f, 0.f};
        float lastDegrees = 0.f;
        glm::quat turn{1.f, 0.f, 0.f, 0.f};
    };
    std::vector<Turned> all(spins.size());
    engine::Time clock;
    for (auto _ : state) {
        const int steps = engine::takeFixedSteps(clock, kFrame, clock.maximumDeltaTime);
        for (size_t i = 0; i < all.size(); ++i) {
            const Spin& s = spins[i];
            if (s.per == Spin::Step && steps == 0) continue;
            const float degrees = s.per == Spin::Second ? s.degrees * kFrame : s.degrees;
            Turned& t = all[i];
            if (degrees != t.lastDegrees) {
                glm::vec3 axis(0.f);
                axis[s.axis] = 1.f;
                t.turn = glm::angleAxis(glm::radians(degrees), axis);
                t.lastDegrees = degrees;
            }
            t.q = glm::normalize(t.q * t.turn);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

// One turn through Transform::rotate, over 10,000 objects: about two axes (the general path), about one axis
// (sine and cosine each call), and a prepared one-axis turn (what the rotators use).
void turnAll(benchmark::State& state, glm::vec3 degrees, bool prepared) {
    Bench b;
    std::vector<engine::Transform*> all;
    for (int i = 0; i < kObjects; ++i) all.push_back(&b.e.createObject("t")->transform());
    const engine::AxisTurn turn(1, degrees.y);
    for (auto _ : state) {
        for (engine::Transform* t : all) {
            if (prepared) t->rotate(turn);
            else t->rotate(degrees);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
void BM_TurnAboutTwoAxes(benchmark::State& state) { turnAll(state, {1.f, 2.f, 0.f}, false); }
void BM_TurnAboutOneAxis(benchmark::State& state) { turnAll(state, {0.f, 2.f, 0.f}, false); }
void BM_PreparedTurn(benchmark::State& state) { turnAll(state, {0.f, 2.f, 0.f}, true); }

BENCHMARK(BM_SceneOf10000Rotators)->Name("rotators/scene")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopOfTheSameRotations)->Name("rotators/plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnAboutTwoAxes)->Name("turn/two axes")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnAboutOneAxis)->Name("turn/one axis")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreparedTurn)->Name("turn/prepared")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runWithTimes(argc, argv, [](const bench::TimesReporter& times) {
        // The runs report microseconds for all 10,000 objects.
        auto perObject = [&](const char* name) { return times.time(name) * 1000.0 / kObjects; };
        const double scene = perObject("rotators/scene"), plain = perObject("rotators/plain");
        if (scene > 0 && plain > 0)
            std::printf("rotators: %.1f ns an object in the scene (target at most 10), %.1f ns in the plain loop, "
                        "scene / plain = %.2f (target at most 3)\n",
                        scene, plain, scene / plain);
        const double two = perObject("turn/two axes"), one = perObject("turn/one axis");
        const double prepared = perObject("turn/prepared");
        if (two > 0 && one > 0 && prepared > 0)
            std::printf("Transform::rotate: %.1f ns about two axes, %.1f ns about one, %.1f ns prepared\n", two, one,
                        prepared);
    });
}
