// The arena under load: one headless frame with 1,000 soldiers roaming the terrain, each checking the ground and
// moving its character controller every frame, beside the rest of the round (player, HUD, spawners, dialogs);
// against the same crowd standing still, and the round with nobody in it.
#include "GameBench.h"

#include "enemies/Enemy.h"
#include "enemies/EnemySpawner1.h"
#include "engine/core/Engine.h"
#include "engine/interface/Ui.h"
#include "levelplay/GlobalScripts.h"
#include "physics/Physics.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using bench::Game;

void BM_ArenaFrame(benchmark::State& state) {
    Game g;
    engine::Engine& e = g.e;
    const int crowd = static_cast<int>(state.range(0));
    levelplay::GlobalScripts::CurrLevelIndex = 0;
    if (std::string problem = g.enterAndPlay("GamePlay"); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    const float dt = 1.f / 60.f;
    // The crowd is placed here, so the spawners add nobody, and nothing shoots the player.
    for (auto* spawner : e.findObjectsOfType<enemies::EnemySpawner1>()) spawner->MaxObject = 0;
    engine::GameObject* original = e.activeScene()->findTemplate("enemy");
    engine::PhysicsWorld* world = physics::world(e);
    if (!original || !world) {
        state.SkipWithError("no soldier template");
        return;
    }
    for (int i = 0; i < crowd; ++i) {
        glm::vec3 spot{e.random().range(-180.f, 180.f), 60.f, e.random().range(-180.f, 180.f)};
        if (auto hit = world->raycast({spot, {0.f, -1.f, 0.f}}, 200.f)) spot = hit->point + glm::vec3(0.f, 0.05f, 0.f);
        e.instantiate(*original, spot, glm::quat(1.f, 0.f, 0.f, 0.f));
    }
    // Settle: everyone has landed and taken a first decision.
    for (int i = 0; i < 120; ++i) e.frame(dt);
    if (state.range(1) == 0)
        for (auto* enemy : e.findObjectsOfType<enemies::Enemy>()) enemy->setEnabled(false);
    for (auto _ : state) e.frame(dt);
    int roaming = 0;
    for (auto* enemy : e.findObjectsOfType<enemies::Enemy>()) roaming += enemy->isGrounded;
    state.counters["grounded"] = roaming;
    state.counters["enemies"] = static_cast<double>(e.findObjectsOfType<enemies::Enemy>().size());
    state.SetItemsProcessed(state.iterations());
}
// enemies: how many are placed; roaming 0 switches their behaviour off (what the same crowd costs standing).
BENCHMARK(BM_ArenaFrame)
    ->ArgNames({"enemies", "roaming"})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
