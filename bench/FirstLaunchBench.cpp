// The first launch on a fresh data folder: opening the SQLite settings store and writing the
// first-launch defaults, as the game does before its first frame. Counts the syncs that the
// store asks of the disk (each one waits for the device). Aim: one sync for the defaults.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/AppDelegate.hpp"
#include "engine/Engine.hpp"
#include "engine/services/FaultVfs.hpp"
#include "engine/services/SqliteSettingsStore.hpp"

namespace {

std::string freshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bw-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

void BM_FirstLaunchDefaults(benchmark::State& state) {
    FaultVfs counting;
    int openSyncs = 0;
    int defaultSyncs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = freshFolder();
        state.ResumeTiming();
        {
            const int before = counting.syncs;
            engine::SqliteSettingsStore store(folder + "/settings.sqlite");
            openSyncs += counting.syncs - before;
            engine::Services services;
            services.settings = &store;
            engine::Director::getInstance()->reset(services);
            const int beforeDefaults = counting.syncs;
            writeFirstLaunchDefaults();
            defaultSyncs += counting.syncs - beforeDefaults;
            if (!store.getBool("FirstTimeLaunch")) state.SkipWithError("the defaults were not written");
        }
        state.PauseTiming();
        engine::Director::getInstance()->reset(engine::Services{});
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        state.ResumeTiming();
    }
    state.counters["open_syncs"] = benchmark::Counter(openSyncs, benchmark::Counter::kAvgIterations);
    state.counters["defaults_syncs"] = benchmark::Counter(defaultSyncs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstLaunchDefaults)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
