// Drawing one frame of the game's busiest screens at the window sizes players use: 1024 × 768
// (the design, one design point per pixel), 1280 × 768 (the 5:3 screen the game is drawn for,
// exact fit stretching it by 1.25 across) and 1920 × 1152 (the same shape, larger). With SDL's
// software renderer (the offscreen path of shots, and any machine without a GPU), and with a
// window's own renderer where a display exists (under Xvfb that is Mesa's software OpenGL; a
// window with a GPU draws far faster). Each reports the time per frame and per million pixels;
// the interleaved runs print how much more a pixel costs at 1280 × 768 than at 1024 × 768.
// And the picture cache's size over a tour of every screen.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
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

// The busiest level (the most sprite area on screen: 30 ms a frame at 1280 × 768 before the
// stretched copies left SDL's generic blitter, the others 10-16 ms), a plain level, a net level
// and a catch-count level, each after 3 s of play: fish swim, particles run; and the main screen
// with its animated title, and the level map.
const Screen kScreens[] = {{"play", 3},  {"play", 0},  {"play", 30},
                           {"play", 17}, {"main", -1}, {"levels", -1}};
constexpr int kScreenCount = static_cast<int>(sizeof kScreens / sizeof kScreens[0]);

struct WindowSize {
    int width;
    int height;
};

const WindowSize kSizes[] = {{1024, 768}, {1280, 768}, {1920, 1152}};
constexpr int kSizeCount = static_cast<int>(sizeof kSizes / sizeof kSizes[0]);

// The most a pixel at 1280 × 768 may cost against one at 1024 × 768.
constexpr double kStretchGoal = 1.1;
// The most a colour channel may change once a picture is drawn from its stretched copy: SDL
// blends an unstretched copy with its SIMD blitter, which rounds a few levels otherwise than
// the exact blending of its stretching one.
constexpr int kCopyTolerance = 4;

std::string screenLabel(const Screen& screen) {
    return std::string(screen.name) + (screen.level >= 0 ? " " + std::to_string(screen.level) : "");
}

std::string sizeLabel(const WindowSize& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// The game on `screen` after 3 s of play; false when that screen is not there.
bool startAt(GameHost& host, const Screen& screen) {
    if (!host.gotoScreen(screen.name, screen.level)) return false;
    host.wait(3.0);
    return true;
}

GameHostOptions optionsFor(const WindowSize& size) {
    GameHostOptions options;
    options.assets = BW_DEFAULT_ASSET_DIR;
    options.windowWidth = size.width;
    options.windowHeight = size.height;
    return options;
}

std::vector<std::uint32_t> pixelsOf(const engine::OffscreenCanvas& canvas) {
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(canvas.width()) * canvas.height());
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) out.push_back(canvas.pixel(x, y));
    }
    return out;
}

// The largest difference of one colour channel between two frames of the same size (red, green
// and blue: what a window shows; the canvas's alpha is not seen).
int largestDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        for (int shift : {24, 16, 8}) {
            const int d = static_cast<int>((a[i] >> shift) & 0xff) - static_cast<int>((b[i] >> shift) & 0xff);
            largest = std::max(largest, d < 0 ? -d : d);
        }
    }
    return largest;
}

using Clock = std::chrono::steady_clock;

// The time per million pixels of frames of `size` that took `elapsed` in all (ms).
void reportPixels(benchmark::State& state, const WindowSize& size, Clock::duration elapsed) {
    const double megapixels = static_cast<double>(size.width) * size.height / 1e6;
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["ms_per_Mpx"] =
        std::chrono::duration<double, std::milli>(elapsed).count() / frames / megapixels;
}

void BM_DrawFrame(benchmark::State& state) {
    const Screen& screen = kScreens[state.range(0)];
    const WindowSize& size = kSizes[state.range(1)];
    GameHost host(optionsFor(size));
    if (!startAt(host, screen)) {
        state.SkipWithError("screen not available");
        return;
    }
    engine::OffscreenCanvas canvas(size.width, size.height, engine::Director::getInstance()->assets());
    if (!canvas.isValid()) {
        state.SkipWithError("no software renderer");
        return;
    }
    canvas.drawScene();  // pictures load on the first frame; time the steady state
    const std::vector<std::uint32_t> first = pixelsOf(canvas);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        canvas.drawScene();
        benchmark::DoNotOptimize(canvas.pixel(size.width / 2, size.height / 2));
    }
    const Clock::duration elapsed = Clock::now() - start;
    // no time passed: the frames drawn from stretched copies must show what the first one did
    const int drift = largestDifference(pixelsOf(canvas), first);
    state.counters["copy_drift"] = drift;
    if (drift > kCopyTolerance)
        state.SkipWithError("frames drawn from stretched copies differ from the first");
    reportPixels(state, size, elapsed);
    state.SetLabel(screenLabel(screen) + " " + sizeLabel(size));
}

BENCHMARK(BM_DrawFrame)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kScreenCount - 1, 1),
                   benchmark::CreateDenseRange(0, kSizeCount - 1, 1)})
    ->Unit(benchmark::kMillisecond);

// The same game state drawn at 1024 × 768 and at 1280 × 768 in turn, frame by frame, so that the
// two costs share every drift of a busy machine. Reports both per-pixel costs (ns) and their
// ratio, which is to stay within kStretchGoal: the stretch across adds pixels, not cost per pixel.
void BM_DrawStretchCost(benchmark::State& state) {
    const Screen& screen = kScreens[state.range(0)];
    const WindowSize plain = kSizes[0];
    const WindowSize wide = kSizes[1];
    // the game lays itself out for the 5:3 window; both canvases draw the same design frame
    GameHost host(optionsFor(wide));
    if (!startAt(host, screen)) {
        state.SkipWithError("screen not available");
        return;
    }
    engine::AssetSource& assets = engine::Director::getInstance()->assets();
    engine::OffscreenCanvas plainCanvas(plain.width, plain.height, assets);
    engine::OffscreenCanvas wideCanvas(wide.width, wide.height, assets);
    if (!plainCanvas.isValid() || !wideCanvas.isValid()) {
        state.SkipWithError("no software renderer");
        return;
    }
    plainCanvas.drawScene();
    wideCanvas.drawScene();
    Clock::duration plainTime{}, wideTime{};
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        plainCanvas.drawScene();
        const Clock::time_point t1 = Clock::now();
        wideCanvas.drawScene();
        const Clock::time_point t2 = Clock::now();
        plainTime += t1 - t0;
        wideTime += t2 - t1;
        benchmark::DoNotOptimize(plainCanvas.pixel(1, 1) + wideCanvas.pixel(1, 1));
    }
    const double frames = static_cast<double>(state.iterations());
    const double plainNsPerPixel = std::chrono::duration<double, std::nano>(plainTime).count() / frames /
                                   (static_cast<double>(plain.width) * plain.height);
    const double wideNsPerPixel = std::chrono::duration<double, std::nano>(wideTime).count() / frames /
                                  (static_cast<double>(wide.width) * wide.height);
    state.counters["ns_px_1024"] = plainNsPerPixel;
    state.counters["ns_px_1280"] = wideNsPerPixel;
    const double ratio = plainNsPerPixel > 0.0 ? wideNsPerPixel / plainNsPerPixel : 0.0;
    state.counters["ratio"] = ratio;
    char goal[64];
    std::snprintf(goal, sizeof goal, " (goal <= %.2f: %s)", kStretchGoal,
                  ratio <= kStretchGoal ? "met" : "MISSED");
    state.SetLabel(screenLabel(screen) + goal);
}

BENCHMARK(BM_DrawStretchCost)->DenseRange(0, kScreenCount - 1)->Unit(benchmark::kMillisecond);

// The same frames through a (hidden) window's accelerated renderer; skipped without a display.
void BM_DrawFrameWindow(benchmark::State& state) {
    const Screen& screen = kScreens[state.range(0)];
    const WindowSize& size = kSizes[state.range(1)];
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    SDL_Window* window =
        SDL_CreateWindow("Brackenwade bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, size.width,
                         size.height, SDL_WINDOW_HIDDEN);
    SDL_Renderer* target = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!target) {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        state.SkipWithError("no window renderer");
        return;
    }
    {
        GameHost host(optionsFor(size));
        if (startAt(host, screen)) {
            engine::SdlRenderer renderer(target, engine::Director::getInstance()->assets());
            auto frame = [&] {
                renderer.beginFrame(engine::Director::getInstance()->getWinSize());
                SDL_SetRenderDrawColor(target, 0, 0, 0, 255);
                SDL_RenderClear(target);
                engine::Director::getInstance()->drawScene(renderer);
                renderer.endFrame();
                Uint32 pixel = 0;
                SDL_Rect one{size.width / 2, size.height / 2, 1, 1};
                // reading a pixel back waits until the frame is really drawn
                SDL_RenderReadPixels(target, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
                benchmark::DoNotOptimize(pixel);
            };
            frame();
            const Clock::time_point start = Clock::now();
            for (auto _ : state) frame();
            reportPixels(state, size, Clock::now() - start);
            SDL_RendererInfo info;
            SDL_GetRendererInfo(target, &info);
            state.SetLabel(screenLabel(screen) + " " + sizeLabel(size) + " (" + info.name + ")");
        } else {
            state.SkipWithError("screen not available");
        }
    }
    SDL_DestroyRenderer(target);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

BENCHMARK(BM_DrawFrameWindow)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kScreenCount - 1, 1),
                   benchmark::CreateDenseRange(0, kSizeCount - 1, 1)})
    ->Unit(benchmark::kMillisecond);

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
