// Start-up cost of the art and sound made by code: the whole build, and each kind alone.

#include "engine/procedural/Procedural.h"

#include <benchmark/benchmark.h>

namespace {

template <void (*Build)(engine::AssetRegistry&)>
void BM_Build(benchmark::State& state) {
    for (auto _ : state) {
        engine::AssetRegistry registry;
        Build(registry);
        benchmark::DoNotOptimize(registry);
    }
}

BENCHMARK(BM_Build<procedural::buildAssets>)->Name("buildAssets")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build<procedural::addMeshes>)->Name("meshes")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build<procedural::addFigures>)->Name("figures")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build<procedural::addTextures>)->Name("textures")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build<procedural::addSounds>)->Name("sounds")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
