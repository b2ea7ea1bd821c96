// The hosts' frame clock: real seconds in, whole fixed steps out, a bounded catch-up.
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/FrameClock.hpp"

namespace {

constexpr double kStep = 1.0 / 60.0;

struct Case {
    const char* what;
    std::vector<double> elapsed;  // seconds between display frames
    std::vector<int> steps;       // steps run at each
};

TEST(FrameClock, TurnsRealTimeIntoWholeSteps) {
    const Case cases[] = {
        {"a 60 Hz display runs one step a frame", {kStep, kStep, kStep}, {1, 1, 1}},
        {"a 120 Hz display runs one every other frame",
         {kStep / 2, kStep / 2, kStep / 2, kStep / 2},
         {0, 1, 0, 1}},
        {"a tenth early still counts", {kStep * 0.92}, {1}},
        {"a 30 Hz display runs two a frame", {2 * kStep, 2 * kStep}, {2, 2}},
        {"a long frame catches up at most four", {10 * kStep}, {4}},
        {"a stall is forgiven, not run later", {60 * kStep, kStep}, {4, 1}},
        {"a clock that goes back adds nothing", {-5.0, kStep}, {0, 1}},
    };
    for (const Case& c : cases) {
        engine::FrameClock clock;
        std::vector<int> got;
        for (const double e : c.elapsed) got.push_back(clock.advance(e, kStep));
        EXPECT_EQ(got, c.steps) << c.what;
    }
}

TEST(FrameClock, TheFirstFrameIsOwedAtOnceAndForgivenTimeIsNot) {
    engine::FrameClock clock;
    clock.start(kStep);
    EXPECT_EQ(clock.advance(0.0, kStep), 1);
    clock.advance(kStep / 2, kStep);
    clock.forgive();
    // half a step had been owed: after forgiving, half a step more is not yet a step
    EXPECT_EQ(clock.advance(kStep / 2, kStep), 0);
    EXPECT_NEAR(clock.owed(), kStep / 2, 1e-12);
}

}  // namespace
