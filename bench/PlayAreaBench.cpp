// The play area headless: building a level, and one frame of a level in play (every fish,
// bubble and label moving, the frame update testing the hook). Aims: a build under 2 ms, a
// frame under 50 µs.
#include <benchmark/benchmark.h>

#include <memory>

#include "base/GameState.hpp"
#include "platform/headless/GameHost.hpp"
#include "play/PlayArea.hpp"

namespace {

// Catch-count levels carry the most nodes: the target frame, icon and label on top of the rest.
constexpr int kBusiest = 20;

void BM_BuildPlayArea(benchmark::State& state) {
    GameHost host;
    for (int i = 0; i < 4; ++i) host.settings().setBool("globleFlgLock_" + std::to_string(i), true);
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        whichLevel = level;
        std::unique_ptr<PlayArea> area = PlayArea::create();
        benchmark::DoNotOptimize(area.get());
        state.PauseTiming();
        area.reset();
        engine::Director::getInstance()->mainLoop(0.f);  // lets removed nodes go
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildPlayArea)->Arg(5)->Arg(16)->Arg(kBusiest)->Unit(benchmark::kMicrosecond);

void BM_PlayAreaFrame(benchmark::State& state) {
    GameHost host;
    for (int i = 0; i < 4; ++i) host.settings().setBool("globleFlgLock_" + std::to_string(i), true);
    host.gotoScreen("play", static_cast<int>(state.range(0)));
    auto* area = host.screenAs<PlayArea>();
    if (!area) {
        state.SkipWithError("no play area");
        return;
    }
    area->timeLeft = 1 << 30;  // the level never ends while measured
    host.frames(120);          // everything under way
    for (auto _ : state) host.frames(1);
}
BENCHMARK(BM_PlayAreaFrame)->Arg(5)->Arg(16)->Arg(kBusiest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
