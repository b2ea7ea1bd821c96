// Drawing one frame of the game's busiest screens at 1024 × 768 with SDL's software renderer
// (the offscreen path of shots; a window with a GPU draws far faster).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/backends/sdl/OffscreenCanvas.hpp"
#include "tools/sim/GameHost.hpp"

#ifndef BW_DEFAULT_ASSET_DIR
#define BW_DEFAULT_ASSET_DIR "assets"
#endif

namespace {

struct Screen {
    const char* name;
    int level;
};

// a plain level, a net level and a catch-count level, each after 3 s of play: fish swim,
// particles run; and the main screen with its animated title
const Screen kScreens[] = {{"play", 0}, {"play", 30}, {"play", 17}, {"main", -1}};

void BM_DrawFrame(benchmark::State& state) {
    const Screen& screen = kScreens[state.range(0)];
    GameHostOptions options;
    options.assets = BW_DEFAULT_ASSET_DIR;
    GameHost host(options);
    if (!host.gotoScreen(screen.name, screen.level)) {
        state.SkipWithError("screen not available");
        return;
    }
    host.wait(3.0);
    engine::OffscreenCanvas canvas(1024, 768, engine::Director::getInstance()->assets());
    if (!canvas.isValid()) {
        state.SkipWithError("no software renderer");
        return;
    }
    canvas.drawScene();  // pictures load on the first frame; time the steady state
    for (auto _ : state) {
        canvas.drawScene();
        benchmark::DoNotOptimize(canvas.pixel(512, 384));
    }
    state.SetLabel(std::string(screen.name) + (screen.level >= 0 ? " " + std::to_string(screen.level) : ""));
}

BENCHMARK(BM_DrawFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
