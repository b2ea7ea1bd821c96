#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "base/StoredProgress.hpp"
#include "platform/headless/GameHost.hpp"
#include "play/PlayArea.hpp"

/// A headless game that opens one level and drives it through real taps and 1/60 s frames.
class PlayAreaFixture : public ::testing::Test {
protected:
    static constexpr int kFps = 60;

    void launch(GameHostOptions options) {
        m_host.reset();
        m_host = std::make_unique<GameHost>(std::move(options));
    }
    GameHost& host() {
        if (!m_host) launch({});
        return *m_host;
    }

    /// Opens level `level` with every first-time popup and mode card already seen (so nothing
    /// freezes it).
    PlayArea* open(int level) {
        for (int i = 0; i < 4; ++i) host().settings().setBool(fmt("globleFlgLock_%d", i), true);
        for (int i = 0; i < 3; ++i) host().settings().setBool(fmt("globleFlgMode_%d", i), true);
        EXPECT_TRUE(host().gotoScreen("play", level));
        area = host().screenAs<PlayArea>();
        EXPECT_NE(area, nullptr);
        forgetSounds();
        return area;
    }

    void tapAt(engine::Vec2 p) { host().tapAndStep(p.x, p.y); }
    void tapNode(const engine::Node* node) { tapAt(host().centreOf(node)); }

    /// Stops every swimmer and sets it out of the way, each at its own place.
    void freezeAll() {
        float x = 3000.f;
        auto stop = [&x](engine::Sprite* s) {
            s->stopAllActions();
            s->setPosition(x, 3000.f);
            x += 400.f;
        };
        for (engine::Sprite* s : area->smallFish) stop(s);
        for (engine::Sprite* s : area->bigFish) stop(s);
        for (engine::Sprite* s : area->junk) stop(s);
    }

    static void put(engine::Sprite* s, engine::Vec2 at, bool flipped = false) {
        s->stopAllActions();
        s->setPosition(at);
        s->setFlippedX(flipped);
    }

    bool rodsIdle() const {
        return area->rope->getNumberOfRunningActions() == 0 &&
               area->flyingHook->getNumberOfRunningActions() == 0;
    }

    /// Effects played since the level opened (or since the last forgetSounds()).
    int played(const std::string& file) {
        for (std::string& call : host().audio().takeCalls()) m_sounds.push_back(std::move(call));
        return static_cast<int>(std::count_if(m_sounds.begin(), m_sounds.end(), [&](const std::string& call) {
            return call.rfind("playEffect " + file + " ", 0) == 0;
        }));
    }
    void forgetSounds() {
        host().audio().takeCalls();
        m_sounds.clear();
    }

    /// Runs single frames until `done` holds; returns the number run, or -1 after `limit`.
    template <class F>
    int framesUntil(F done, int limit) {
        for (int n = 1; n <= limit; ++n) {
            host().frames(1);
            if (done()) return n;
        }
        return -1;
    }

    static void expectNear(engine::Vec2 actual, engine::Vec2 expected, float tolerance = 1e-3f) {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
    }

    PlayArea* area = nullptr;
    std::unique_ptr<GameHost> m_host;
    std::vector<std::string> m_sounds;
};
