/*
 * Checks when scheduled callbacks run, counted in frames of 1/60 s. Each test schedules on a node,
 * steps the director with frames(), and compares the frame numbers or call counts collected by its
 * callbacks. The shared `node` is a child of the running scene, which its timers need in order to
 * advance. Collected results live in the test's locals and callbacks hold pointers or references
 * to them, so no frame may run after those locals are gone.
 */
#include <string>
#include <vector>

#include "tests/engine/EngineFixture.hpp"

using namespace engine;
using enginetest::EngineTest;

namespace {

class SchedulerTest : public EngineTest {
protected:
    Node* node = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        node = runScene()->addChild(Node::create());
    }
};

/// Frame numbers (1-based) at which a callback ran.
struct Calls {
    std::vector<int> frames;
    // The callback captures `this`, so the Calls object must stay in place for as long as the
    // callback can run.
    std::function<void(float)> counter(engine::Director* d) {
        return [this, d](float) { frames.push_back(static_cast<int>(d->getFrameCount())); };
    }
};

struct IntervalCase {
    float interval;
    int frames;
    std::vector<int> expected;
};

class RepeatingTimer : public SchedulerTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(RepeatingTimer, FirstCallOneIntervalAfterItIsSet) {
    const IntervalCase& c = GetParam();
    Calls calls;
    node->schedule("tick", calls.counter(director), c.interval);
    frames(c.frames);
    EXPECT_EQ(calls.frames, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Intervals, RepeatingTimer,
                         ::testing::Values(IntervalCase{0.f, 3, {1, 2, 3}},
                                           IntervalCase{0.25f, 45, {15, 30, 45}},
                                           IntervalCase{1.f, 150, {60, 120}}, IntervalCase{0.5f, 29, {}}));

TEST_F(SchedulerTest, ReschedulingAKeyOnlyChangesItsInterval) {
    Calls calls;
    node->schedule("tick", calls.counter(director), 1.f);
    frames(10);
    node->schedule("tick", calls.counter(director), 0.5f);  // keeps the 10 frames already counted
    frames(50);
    // The 10 frames already counted plus 20 more make 0.5 s, hence frame 30; a restarted count
    // would give 40.
    EXPECT_EQ(calls.frames, (std::vector<int>{30, 60}));
    EXPECT_EQ(director->getScheduler().keysOf(node).size(), 1u);
}

TEST_F(SchedulerTest, OneShotRunsOnceAndIsGone) {
    Calls calls;
    node->scheduleOnce("later", calls.counter(director), 2.f);
    EXPECT_TRUE(node->isScheduled("later"));
    // Well past frame 240, where a repeating timer would have fired again.
    frames(300);
    EXPECT_EQ(calls.frames, (std::vector<int>{120}));
    EXPECT_FALSE(node->isScheduled("later"));
}

TEST_F(SchedulerTest, PerFrameUpdatesRunBeforeTimers) {
    struct Updating : Node {
        std::vector<std::string>* log = nullptr;
        void update(float) override { log->push_back("update"); }
    };
    std::vector<std::string> log;
    auto* u = node->addChild(std::make_unique<Updating>());
    // Must be set before the first frame, since update() writes through it unchecked.
    u->log = &log;
    node->schedule(
        "timer", [&](float) { log.push_back("timer"); }, 0.f);  // scheduled first
    u->scheduleUpdate();
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "timer", "update", "timer"}));
    u->unscheduleUpdate();
    frames(1);
    EXPECT_EQ(log.back(), "timer");
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(SchedulerTest, UnschedulingFromInsideACallbackIsSafe) {
    int a = 0, b = 0, c = 0;
    node->schedule(
        "a",
        [&](float) {
            ++a;
            // Removes the very timer whose callback is running, then one that is due later in the
            // same frame.
            node->unschedule("a");
            node->unschedule("b");
            node->schedule(
                "c", [&](float) { ++c; }, 0.f);
        },
        0.5f);
    node->schedule(
        "b", [&](float) { ++b; }, 0.5f);
    frames(120);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0) << "unscheduled before its turn in the same frame";
    // "a" fires at frame 30, so "c" runs on frames 31 to 120: 90 calls.
    EXPECT_EQ(c, 90) << "added during a frame: starts with the next one";
}

TEST_F(SchedulerTest, UnscheduleAllCallbacksStopsTimersAndUpdate) {
    struct Counting : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    auto* n = node->addChild(std::make_unique<Counting>());
    int calls = 0;
    n->schedule(
        "a", [&](float) { ++calls; }, 0.f);
    n->scheduleOnce(
        "b", [&](float) { ++calls; }, 0.1f);
    n->scheduleUpdate();
    // One frame runs "a" and update() once each; "b" needs 0.1 s, about 6 frames, and is cancelled
    // before that.
    frames(1);
    n->unscheduleAllCallbacks();
    frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n->updates, 1);
}

TEST_F(SchedulerTest, TimersOfANodeOutsideTheRunningSceneDoNotAdvance) {
    auto waiting = Node::create();
    Calls calls;
    waiting->schedule("tick", calls.counter(director), 0.5f);
    frames(100);
    EXPECT_TRUE(calls.frames.empty());
    node->addChild(std::move(waiting));  // enters the running scene at frame 100
    frames(30);
    // The 100 frames spent outside the scene count for nothing: 100 + 30 = 130.
    EXPECT_EQ(calls.frames, (std::vector<int>{130}));
}

TEST_F(SchedulerTest, ANodesSchedulesGoAwayWithIt) {
    auto* doomed = node->addChild(Node::create());
    int calls = 0;
    doomed->schedule(
        "tick", [&](float) { ++calls; }, 0.f);
    doomed->scheduleUpdate();
    // Set after "tick", so the removal happens while timers are being run and after that frame's
    // own call.
    node->scheduleOnce(
        "remover", [&](float) { doomed->removeFromParent(); }, 0.f);
    frames(5);
    EXPECT_EQ(calls, 1) << "removed in the first frame after its own call";
    // Entries left behind would still be found under the removed node's address.
    EXPECT_TRUE(director->getScheduler().keysOf(doomed).empty());
}

}  // namespace
