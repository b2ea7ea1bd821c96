// Cost of stepping actions: one frame of 10,000 nodes, each running
// RepeatForever(Sequence(MoveBy, ScaleTo, RotateBy)), children of a running scene.
// Reports the time per action step (items = nodes stepped) and the heap allocations per frame,
// counted by the global operator new below. Beside it the floor: the same per-node work over
// plain structs in one contiguous array, and the two in turn frame by frame with their ratio.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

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

// The most the engine's step may cost against the plain-data floor.
constexpr double kFloorGoal = 5.0;

// One node of the floor: what the engine's node and its three actions hold that a step reads or
// writes, side by side in one struct.
struct PlainNode {
    float x = 0.f, y = 0.f, scaleX = 1.f, scaleY = 1.f, rotation = 0.f;
    float duration = 0.f;     // each part's
    float invDuration = 0.f;  // 1 / duration
    float endTime = 0.f;      // duration less the engine's rounding tolerance
    float elapsed = 0.f;      // in the part under way
    int part = 0;             // 0 move, 1 scale, 2 rotate
    float moved = 0.f;        // the move's progress applied so far (moves are relative)
    float startX = 1.f, startY = 1.f, startRotation = 0.f;
};

// Sets the part under way to progress t.
inline void applyPart(PlainNode& n, float t) {
    switch (n.part) {
        case 0:
            n.x += 12.f * (t - n.moved);
            n.y += -4.f * (t - n.moved);
            n.moved = t;
            break;
        case 1:
            n.scaleX = n.startX + (1.5f - n.startX) * t;
            n.scaleY = n.startY + (1.5f - n.startY) * t;
            break;
        default:
            n.rotation = n.startRotation + 90.f * t;
            break;
    }
}

// A part has ended: its end value, then the next parts get the leftover time (once a round at most).
[[gnu::noinline]] void finishParts(PlainNode& n) {
    for (int guard = 0; guard < 8 && n.elapsed >= n.endTime; ++guard) {
        applyPart(n, 1.f);
        const float left = n.elapsed > n.duration ? n.elapsed - n.duration : 0.f;
        n.part = n.part == 2 ? 0 : n.part + 1;
        n.moved = 0.f;
        n.startX = n.scaleX;
        n.startY = n.scaleY;
        n.startRotation = n.rotation;
        n.elapsed = left;
        if (n.elapsed < n.endTime) applyPart(n, n.elapsed * n.invDuration);
    }
}

// The same work as RepeatForever(Sequence(MoveBy(d, (12, -4)), ScaleTo(d, 1.5), RotateBy(d, 90))):
// a part's last step sets its end, its leftover time goes to the next part, the round restarts.
inline void stepPlain(PlainNode& n, float dt) {
    n.elapsed += dt;
    if (n.elapsed < n.endTime) {
        applyPart(n, n.elapsed * n.invDuration);
        return;
    }
    finishParts(n);
}

std::vector<PlainNode> buildFloor(int nodes) {
    std::vector<PlainNode> plain(static_cast<std::size_t>(nodes));
    for (int i = 0; i < nodes; ++i) {
        PlainNode& n = plain[static_cast<std::size_t>(i)];
        n.x = static_cast<float>(i % 100) * 10.f;
        n.y = static_cast<float>(i / 100) * 7.f;
        n.duration = 0.25f + static_cast<float>(i % 7) * 0.05f;
        n.invDuration = 1.f / n.duration;
        n.endTime = n.duration - 1e-4f;
    }
    for (int f = 0; f < 120; ++f) {
        for (PlainNode& n : plain) stepPlain(n, kFrame);
    }
    return plain;
}

void floorFrame(std::vector<PlainNode>& plain) {
    for (PlainNode& n : plain) stepPlain(n, kFrame);
    benchmark::ClobberMemory();
}

void BM_ActionsFloor(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    std::vector<PlainNode> plain = buildFloor(nodes);
    for (auto _ : state) floorFrame(plain);
    state.SetItemsProcessed(state.iterations() * nodes);
    state.counters["ns_per_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * nodes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ActionsFloor)->Arg(kNodes)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The engine's frames and the floor's in turn, so that both share every drift of a busy machine;
// reports both costs per node (ns) and their ratio, which is to stay within kFloorGoal.
void BM_ActionsOverFloor(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    buildScene(nodes);
    std::vector<PlainNode> plain = buildFloor(nodes);
    Director* director = Director::getInstance();
    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{}, floorTime{};
    // in runs of a few frames each: the first frame of a run finds the other's data in the cache
    constexpr int kRun = 8;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        for (int f = 0; f < kRun; ++f) director->mainLoop(kFrame);
        const Clock::time_point t1 = Clock::now();
        for (int f = 0; f < kRun; ++f) floorFrame(plain);
        const Clock::time_point t2 = Clock::now();
        engineTime += t1 - t0;
        floorTime += t2 - t1;
    }
    const double steps = static_cast<double>(state.iterations()) * kRun * nodes;
    const double engineNs = std::chrono::duration<double, std::nano>(engineTime).count() / steps;
    const double floorNs = std::chrono::duration<double, std::nano>(floorTime).count() / steps;
    const double ratio = floorNs > 0.0 ? engineNs / floorNs : 0.0;
    state.counters["engine_ns"] = engineNs;
    state.counters["floor_ns"] = floorNs;
    state.counters["ratio"] = ratio;
    char label[64];
    std::snprintf(label, sizeof label, "goal <= %.1f: %s", kFloorGoal,
                  ratio <= kFloorGoal ? "met" : "MISSED");
    state.SetLabel(label);
    director->reset(Services{});
}

BENCHMARK(BM_ActionsOverFloor)->Arg(kNodes)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
