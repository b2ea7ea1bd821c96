#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ads/ObjClass.hpp"
#include "base/GameState.hpp"
#include "platform/headless/GameHost.hpp"
#include "play/PlayArea.hpp"

/// A headless game with the ad listener registered (as the main screen does) and helpers to
/// start a level and touch its nodes through the real input path.
class PopupsFixture : public ::testing::Test {
protected:
    void SetUp() override { launch(GameHostOptions{}); }

    void launch(GameHostOptions options) {
        m_host.reset();
        m_host = std::make_unique<GameHost>(std::move(options));
        ObjClass::ShowBannerAds();
    }

    GameHost& host() { return *m_host; }

    PlayArea* play(int level) {
        EXPECT_TRUE(host().gotoScreen("play", level));
        PlayArea* area = host().screenAs<PlayArea>();
        EXPECT_NE(area, nullptr);
        return area;
    }

    /// Taps the centre of a node and runs the frame that delivers the touch.
    void tapNode(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Vec2 c = host().centreOf(node);
        host().tapAndStep(c.x, c.y);
    }

    engine::Director* director() { return engine::Director::getInstance(); }
    bool paused() { return director()->isPaused(); }

    /// Direct children of `area` with this name.
    static int childrenNamed(const engine::Node* area, const std::string& name) {
        const auto& kids = area->getChildren();
        return static_cast<int>(std::count_if(kids.begin(), kids.end(),
                                              [&](const engine::Node* n) { return n->getName() == name; }));
    }

    bool adCalled(const std::string& line) {
        const auto& calls = host().ads().calls();
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }

    bool playedEffect(const std::string& file) {
        const auto& calls = host().audio().calls();
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& c) { return c.rfind("playEffect " + file + " ", 0) == 0; });
    }

    std::unique_ptr<GameHost> m_host;
};
