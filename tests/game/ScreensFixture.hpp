#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/GameState.hpp"
#include "platform/headless/GameHost.hpp"

/// A headless game launched as on the desktop, with helpers to open a screen, run its clock
/// to a given time and touch its nodes through the real input path.
class ScreensFixture : public ::testing::Test {
protected:
    void SetUp() override { m_host = std::make_unique<GameHost>(); }
    void TearDown() override { m_host.reset(); }

    GameHost& host() { return *m_host; }
    engine::Director* director() { return engine::Director::getInstance(); }

    /// Opens a screen at once and starts its clock: time 0 is the first frame it runs.
    void open(const std::string& screen, int level = -1) {
        ASSERT_TRUE(host().gotoScreen(screen, level));
        m_start = director()->getTotalTime();
    }
    /// The level-complete screen for a result.
    void complete(int level, int score) {
        SCORE = score;
        open("complete", level);
    }
    /// Seconds the opened screen has run.
    double now() const { return engine::Director::getInstance()->getTotalTime() - m_start; }
    /// Runs frames until the opened screen has run `t` seconds.
    void runTo(double t) {
        while (now() < t - 1e-6) host().frames(1);
    }

    engine::Node* node(const std::string& name) {
        engine::Node* n = host().find(name);
        EXPECT_NE(n, nullptr) << name;
        return n;
    }
    /// Taps the centre of a node; the touch is delivered at the start of the next frame.
    void tapNode(const std::string& name) {
        engine::Node* n = node(name);
        if (!n) return;
        const engine::Vec2 c = host().centreOf(n);
        host().tapAndStep(c.x, c.y);
    }

    /// Effect files played from audio call `from` on, in order.
    std::vector<std::string> effectsSince(std::size_t from) {
        std::vector<std::string> files;
        const auto& calls = host().audio().calls();
        for (std::size_t i = from; i < calls.size(); ++i) {
            const std::string& c = calls[i];
            if (c.rfind("playEffect ", 0) != 0) continue;
            const std::size_t end = c.find(" loop=");
            files.push_back(c.substr(11, end - 11));
        }
        return files;
    }
    static int countOf(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    static int countPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    void storeStars(int level, int stars) {
        host().settings().setInt("globleStar_" + std::to_string(level), stars);
        host().settings().flush();
    }
    int storedStars(int level) { return host().settings().getInt("globleStar_" + std::to_string(level)); }

    std::unique_ptr<GameHost> m_host;
    double m_start = 0.0;
};
