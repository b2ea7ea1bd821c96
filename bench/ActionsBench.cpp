// Cost of stepping actions: one frame of 10,000 nodes, each running
// RepeatForever(Sequence(MoveBy, ScaleTo, RotateBy)), children of a running scene.
// Reports the time per action step (items = nodes stepped) and the heap allocations per frame,
// counted by the global operator new below.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/Engine.hpp"

namespace {
std::atomic<unsigned long long> g_allocations{0};
}  // namespace

// the replaced new pairs with free(): tell GCC its pairing check does not apply here
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace engine;

constexpr int kNodes = 10000;
constexpr float kFrame = 1.f / 60.f;

void buildScene(int nodes) {
    Director* director = Director::getInstance();
    director->reset(Services{});
    auto scene = Scene::create();
    for (int i = 0; i < nodes; ++i) {
        Node* node = scene->addChild(Node::create());
        node->setPosition(static_cast<float>(i % 100) * 10.f, static_cast<float>(i / 100) * 7.f);
        // lengths differ per node so that the restarts spread over the frames
        const float d = 0.25f + static_cast<float>(i % 7) * 0.05f;
        node->runAction(RepeatForever::create(Sequence::make(
            MoveBy::create(d, {12.f, -4.f}), ScaleTo::create(d, 1.5f), RotateBy::create(d, 90.f))));
    }
    director->runWithScene(std::move(scene));
    // let every action start and go through its first restarts before measuring
    for (int i = 0; i < 120; ++i) director->mainLoop(kFrame);
}

void BM_ActionsFrame(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    buildScene(nodes);
    Director* director = Director::getInstance();
    unsigned long long frames = 0;
    const unsigned long long before = g_allocations.load();
    for (auto _ : state) {
        director->mainLoop(kFrame);
        ++frames;
    }
    const unsigned long long allocations = g_allocations.load() - before;
    state.SetItemsProcessed(static_cast<std::int64_t>(frames) * nodes);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
    state.counters["ns_per_step"] = benchmark::Counter(
        static_cast<double>(frames) * nodes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    director->reset(Services{});
}

// 10,000 nodes is the goal; 1,000 shows the cost once everything sits in the cache.
BENCHMARK(BM_ActionsFrame)->Arg(kNodes)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
