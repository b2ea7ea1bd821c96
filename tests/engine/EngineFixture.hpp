#pragma once
// Shared set-up of the engine tests: a fresh director with fixed-size fake assets and a seeded
// random source, 1/60 s frames, and touches given in window points (origin bottom-left).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.hpp"

namespace enginetest {

/// Pictures and texts of fixed sizes; unknown pictures are 0×0 as if missing.
class FakeAssets : public engine::AssetSource {
public:
    std::map<std::string, engine::Size> pictures{{"a.png", {40.f, 20.f}},
                                                 {"b.png", {10.f, 30.f}},
                                                 {"c.png", {64.f, 64.f}},
                                                 {"button.png", {50.f, 50.f}},
                                                 {"black.png", {1024.f, 768.f}}};
    std::map<std::string, std::string> texts;

    std::string path(const std::string& file) const override { return "/fake/" + file; }
    engine::Size pictureSize(const std::string& file) override {
        auto it = pictures.find(file);
        return it == pictures.end() ? engine::Size{} : it->second;
    }
    /// Half the font size per character, one font size tall.
    engine::Size textSize(const std::string&, float size, const std::string& text) override {
        return {static_cast<float>(text.size()) * size * 0.5f, size};
    }
    std::string readText(const std::string& file) override {
        auto it = texts.find(file);
        return it == texts.end() ? std::string() : it->second;
    }
};

/// Records what a frame draws, one line per call.
class RecordingRenderer : public engine::Renderer {
public:
    std::vector<std::string> calls;
    std::vector<engine::AffineTransform> worlds;

    void drawPicture(const std::string& picture, engine::Size, const engine::AffineTransform& world,
                     engine::Color3, std::uint8_t, bool) override {
        calls.push_back("picture " + picture);
        worlds.push_back(world);
    }
    void drawRect(engine::Size size, const engine::AffineTransform& world, engine::Color4 color) override {
        calls.push_back("rect " + std::to_string(static_cast<int>(size.width)) + "x" +
                        std::to_string(static_cast<int>(size.height)) + " a" + std::to_string(color.a));
        worlds.push_back(world);
    }
    void drawLabel(const engine::Label& label, const engine::AffineTransform& world) override {
        calls.push_back("label " + label.getString());
        worlds.push_back(world);
    }
    void drawParticles(const engine::ParticleConfig&, const engine::Particle*, std::size_t count,
                       const engine::AffineTransform& world, std::uint8_t) override {
        calls.push_back("particles " + std::to_string(count));
        worlds.push_back(world);
    }
    void pushClip(const engine::Rect& r) override {
        calls.push_back("clip " + std::to_string(std::lround(r.origin.x)) + " " +
                        std::to_string(std::lround(r.origin.y)) + " " +
                        std::to_string(std::lround(r.size.width)) + " " +
                        std::to_string(std::lround(r.size.height)));
    }
    void popClip() override { calls.push_back("unclip"); }
};

class EngineTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    FakeAssets assets;
    engine::SeededRandomSource random{7u};
    engine::Director* director = engine::Director::getInstance();

    void SetUp() override {
        engine::Services services;
        services.assets = &assets;
        services.random = &random;
        director->reset(services);
    }
    // the fixture's services die with it: leave the director with none
    void TearDown() override { director->reset(engine::Services{}); }

    /// Runs a fresh scene and returns it (owned by the director).
    engine::Scene* runScene() {
        auto scene = engine::Scene::create();
        engine::Scene* raw = scene.get();
        director->runWithScene(std::move(scene));
        return raw;
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) director->mainLoop(dt);
    }
    /// Window point (origin bottom-left) to view pixels of the default 1024×768 frame.
    static engine::Vec2 view(engine::Vec2 gl) { return {gl.x, 768.f - gl.y}; }
    void touch(engine::EventDispatcher::Phase phase, engine::Vec2 gl) {
        director->queueTouch(phase, view(gl));
    }
    /// A touch that begins and ends at one point, delivered by the next frame.
    void tap(engine::Vec2 gl) {
        touch(engine::EventDispatcher::Phase::Began, gl);
        touch(engine::EventDispatcher::Phase::Ended, gl);
        frames(1);
    }
};

}  // namespace enginetest
