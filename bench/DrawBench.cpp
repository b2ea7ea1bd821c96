// Drawing one frame of the game's busiest screens at 1024 × 768: with SDL's software renderer
// (the offscreen path of shots), and with a window's own renderer where a display exists
// (under Xvfb that is Mesa's software OpenGL; a window with a GPU draws far faster). And the
// picture cache's size over a tour of every screen.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/backends/sdl/OffscreenCanvas.hpp"
#include "engine/backends/sdl/SdlRenderer.hpp"
#include "platform/headless/GameHost.hpp"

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

// The same frames through a (hidden) window's accelerated renderer; skipped without a display.
void BM_DrawFrameWindow(benchmark::State& state) {
    const Screen& screen = kScreens[state.range(0)];
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("Brackenwade bench", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, 1024, 768, SDL_WINDOW_HIDDEN);
    SDL_Renderer* target = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!target) {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        state.SkipWithError("no window renderer");
        return;
    }
    {
        GameHostOptions options;
        options.assets = BW_DEFAULT_ASSET_DIR;
        GameHost host(options);
        if (host.gotoScreen(screen.name, screen.level)) {
            host.wait(3.0);
            engine::SdlRenderer renderer(target, engine::Director::getInstance()->assets());
            auto frame = [&] {
                renderer.beginFrame(engine::Director::getInstance()->getWinSize());
                SDL_SetRenderDrawColor(target, 0, 0, 0, 255);
                SDL_RenderClear(target);
                engine::Director::getInstance()->drawScene(renderer);
                renderer.endFrame();
                Uint32 pixel = 0;
                SDL_Rect one{512, 384, 1, 1};
                // reading a pixel back waits until the frame is really drawn
                SDL_RenderReadPixels(target, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
                benchmark::DoNotOptimize(pixel);
            };
            frame();
            for (auto _ : state) frame();
            SDL_RendererInfo info;
            SDL_GetRendererInfo(target, &info);
            state.SetLabel(std::string(screen.name) +
                           (screen.level >= 0 ? " " + std::to_string(screen.level) : "") + " (" + info.name +
                           ")");
        } else {
            state.SkipWithError("screen not available");
        }
    }
    SDL_DestroyRenderer(target);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

BENCHMARK(BM_DrawFrameWindow)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A tour of every screen through one renderer, as the desktop window draws them, at 1280 x 768. Reports the
// decoded pictures the cache holds at most and at the end, and what a cache that never lets go would hold
// (every picture drawn on the tour).
void BM_PictureCacheTour(benchmark::State& state) {
    std::vector<std::string> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(BW_DEFAULT_ASSET_DIR)) {
        if (entry.path().extension() == ".png") pictures.push_back(entry.path().filename().string());
    }
    const double mib = 1024.0 * 1024.0;
    for (auto _ : state) {
        GameHostOptions options;
        options.assets = BW_DEFAULT_ASSET_DIR;
        options.windowWidth = 1280;
        GameHost host(options);
        engine::OffscreenCanvas canvas(1280, 768, engine::Director::getInstance()->assets());
        if (!canvas.isValid()) {
            state.SkipWithError("no software renderer");
            return;
        }
        const engine::SdlRenderer& cache = canvas.renderer();
        std::size_t peak = 0;
        std::set<std::string> ever;
        auto play = [&](double seconds) {
            const int frames = static_cast<int>(seconds * 60);
            for (int i = 0; i < frames; ++i) {
                host.frames(1);
                // every third frame is drawn: a window catching up draws only some too
                if (i % 3 != 0) continue;
                canvas.drawScene();
                peak = std::max(peak, cache.pictureBytesHeld());
                for (const std::string& p : pictures) {
                    if (cache.holdsPicture(p)) ever.insert(p);
                }
            }
        };
        play(2.5);  // splash, then the main screen
        for (int level : {0, 1, 2, 3, 4, 7, 16, 49}) {
            host.gotoScreen("levels");
            play(0.5);
            host.gotoScreen("loading", level);
            play(2.2);
            play(3.0);
            if (auto* area = host.find("backButton")) {
                const engine::Vec2 at = host.centreOf(area);
                host.tap(at.x, at.y);
                play(0.5);
            }
            host.gotoScreen("complete", level);
            play(2.0);
        }
        host.gotoScreen("main");
        play(1.0);
        std::size_t everBytes = 0;
        for (const std::string& p : ever) {
            const engine::Size size = engine::Director::getInstance()->assets().pictureSize(p);
            everBytes += static_cast<std::size_t>(size.width * size.height * 4);
        }
        state.counters["peak_MiB"] = static_cast<double>(peak) / mib;
        state.counters["end_MiB"] = static_cast<double>(cache.pictureBytesHeld()) / mib;
        state.counters["never_letting_go_MiB"] = static_cast<double>(everBytes) / mib;
    }
}

BENCHMARK(BM_PictureCacheTour)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
