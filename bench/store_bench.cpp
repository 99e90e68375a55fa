// Saving the store: the whole file is written on each save, so its cost follows the number of values.
#include "engine/base/Log.h"
#include "engine/data/Store.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

void BM_SaveStore(benchmark::State& state) {
    // The process id keeps two runs at the same time from sharing a directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("store-bench-" + std::to_string(::getpid()));
    engine::Log log;
    log.echoToStderr = false;
    engine::Store store(dir / "prefs.json", log);
    // Filled before the timed loop, so only saving is measured. The three kinds take turns: of
    // 10000 values, 3334 are ints, 3333 floats and 3333 strings.
    for (long i = 0; i < state.range(0); ++i) {
        const std::string key = "Key" + std::to_string(i);
        if (i % 3 == 0) store.setInt(key, static_cast<int>(i));
        else if (i % 3 == 1) store.setFloat(key, static_cast<float>(i) * 0.5f);
        else store.setString(key, "value " + std::to_string(i));
    }
    for (auto _ : state)
        if (!store.save()) state.SkipWithError("the store did not save");
    // The number of values is the N that the linear fit registered below works on.
    state.SetComplexityN(state.range(0));
    std::error_code ec;
    // Given an error code, a failed removal does not throw.
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SaveStore)->Arg(10000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
