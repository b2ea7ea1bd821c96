/*
 * Drives the particle system two ways: from property lists placed in `assets.texts`, and from a
 * ParticleConfig filled in code. A test that only reads the parsed config needs no scene, while
 * tests that count or measure particles add the system to `scene` and step it with frames(). The
 * expected counts and positions rest on 60 frames a second, so a rate, life or duration in seconds
 * turns into a number of frames. Changing the frame step would shift nearly all of these numbers.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/EngineFixture.hpp"

using namespace engine;
using enginetest::EngineTest;

namespace {

class ParticleSystemTest : public EngineTest {
protected:
    Scene* scene = nullptr;
    void SetUp() override {
        // The base set-up comes first because runScene() works on what it prepares.
        EngineTest::SetUp();
        scene = runScene();
    }
    // The body is pasted unescaped into one top-level dict, so callers pass whole key and value
    // elements.
    static std::string plist(const std::string& body) {
        return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>)" +
               body + "</dict></plist>";
    }
};

TEST_F(ParticleSystemTest, ReadsItsSettingsFromAPropertyList) {
    assets.texts["burst.plist"] = plist(R"(
        <key>maxParticles</key><integer>12</integer>
        <key>duration</key><real>0.5</real>
        <key>particleLifespan</key><real>2</real>
        <key>angle</key><real>0</real>
        <key>speed</key><real>60</real>
        <key>gravityy</key><real>-10</real>
        <key>startParticleSize</key><real>8</real>
        <key>finishParticleSize</key><real>2</real>
        <key>finishColorAlpha</key><real>0.5</real>
        <key>textureFileName</key><string>dot.png</string>
        <key>blendAdditive</key><true/>)");
    auto system = ParticleSystem::create("burst.plist");
    const ParticleConfig& c = system->getConfig();
    EXPECT_EQ(c.maxParticles, 12);
    // Comparing floats exactly works here because 0.5, -10, 2 and 6 have exact binary forms.
    EXPECT_EQ(c.duration, 0.5f);
    EXPECT_EQ(c.angle, 0.f);
    // Only the vertical key is in the list, so x stays at 0.
    EXPECT_EQ(c.gravity, Vec2(0.f, -10.f));
    EXPECT_EQ(c.endSize, 2.f);
    EXPECT_EQ(c.endColor[3], 0.5f);
    EXPECT_EQ(c.startColor[3], 1.f) << "a missing key keeps its default";
    // 12 particles / 2 seconds of life = 6 a second.
    EXPECT_EQ(c.emissionRate, 6.f) << "without a rate: max particles over lifespan";
    EXPECT_EQ(c.texture, "dot.png");
    EXPECT_TRUE(c.additive);
    EXPECT_EQ(system->getFile(), "burst.plist");
}

TEST_F(ParticleSystemTest, MalformedOrMissingFilesEmitNothing) {
    // The count of 10 can be read before the text breaks off, so this also catches a reader that
    // keeps partial results.
    assets.texts["broken.plist"] = "<plist><dict><key>maxParticles</key><integer>10";
    assets.texts["empty.plist"] = "";
    for (const char* file : {"broken.plist", "empty.plist", "absent.plist"}) {
        // Even for a bad file create() has to return a node that can join the scene and be
        // stepped.
        auto* system = scene->addChild(ParticleSystem::create(file));
        frames(30);
        EXPECT_TRUE(system->getParticles().empty()) << file;
    }
}

struct CountCase {
    // Goes into the <real> element exactly as written.
    const char* text;
    int maxParticles;
};

// GoogleTest would otherwise print the case's raw bytes, padding included.
void PrintTo(const CountCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" -> " << c.maxParticles;
}

class ParticleCountTest : public ParticleSystemTest, public ::testing::WithParamInterface<CountCase> {};

// Counts from a file are clamped to 0..20000 before they become ints; text that is no finite
// number keeps the default of 100.
TEST_P(ParticleCountTest, MaxParticlesFromAFileStaysInRange) {
    assets.texts["count.plist"] = plist(std::string("<key>maxParticles</key><real>") + GetParam().text +
                                        "</real><key>particleLifespan</key><real>2</real>");
    auto* system = scene->addChild(ParticleSystem::create("count.plist"));
    EXPECT_EQ(system->getConfig().maxParticles, GetParam().maxParticles);
    // The rate comes from the clamped whole count: "12.7" gives 12 / 2 = 6, not 6.35.
    EXPECT_EQ(system->getConfig().emissionRate, GetParam().maxParticles / 2.f);
    frames(3);
    // Just an upper bound, as three frames need not fill the system; for a count of 0 it means no
    // particle at all.
    EXPECT_LE(system->getParticles().size(), static_cast<std::size_t>(GetParam().maxParticles));
}

// 2147483648 is one more than a 32-bit int holds, so clamping after the conversion would be too
// late. 1e30 still fits a float and clamps to 20000, while 1e40 exceeds the float range and counts
// as not finite, giving 100.
INSTANTIATE_TEST_SUITE_P(Counts, ParticleCountTest,
                         ::testing::Values(CountCase{"12.7", 12}, CountCase{"1e30", 20000},
                                           CountCase{"-1e30", 0}, CountCase{"2147483648", 20000},
                                           CountCase{"-1", 0}, CountCase{"20001", 20000},
                                           CountCase{"nan", 100}, CountCase{"inf", 100},
                                           CountCase{"-inf", 100}, CountCase{"1e40", 100},
                                           CountCase{"many", 100}));

TEST_F(ParticleSystemTest, ParticlesMoveInTheEmittersSpaceAndDie) {
    ParticleConfig c;
    c.maxParticles = 100;
    c.emissionRate = 20.f;  // one every third frame
    c.life = 0.5f;
    c.angle = 0.f;
    c.speed = 120.f;  // 2 points a frame to the right
    auto* system = scene->addChild(ParticleSystem::createWithConfig(c));
    system->setPosition(500.f, 500.f);
    frames(3);
    ASSERT_EQ(system->getParticles().size(), 1u);
    // Positions are relative to the emitter: y is 0 although the system sits at 500.
    EXPECT_EQ(system->getParticles()[0].pos.y, 0.f);
    // 15 frames in all are 0.25 s, so 20 a second gives 5 particles, and none has reached its half
    // second yet.
    frames(12);
    std::vector<float> xs;
    for (const Particle& p : system->getParticles()) xs.push_back(p.pos.x);
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 5u);
    // Births three frames apart at 2 points a frame leave gaps of 6: 0, 6, 12, 18, 24, the newest
    // still at the emitter.
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], 6.f * static_cast<float>(i), 1e-2f);
    system->stopSystem();
    frames(31);  // every particle outlives its half second
    EXPECT_TRUE(system->getParticles().empty());
}

TEST_F(ParticleSystemTest, StopsEmittingAfterItsDurationAndResetsOnRequest) {
    ParticleConfig c;
    c.duration = 0.5f;
    c.emissionRate = 30.f;
    // Longer than the whole test, so no particle dies and the size equals the number emitted.
    c.life = 5.f;
    auto* system = scene->addChild(ParticleSystem::createWithConfig(c));
    frames(30);
    EXPECT_FALSE(system->isActive());
    const std::size_t emitted = system->getParticles().size();
    // 30 a second for 0.5 s is 15; one either way is allowed for rounding at the frame edges.
    EXPECT_NEAR(static_cast<double>(emitted), 15.0, 1.0);
    frames(30);
    EXPECT_EQ(system->getParticles().size(), emitted);
    system->resetSystem();
    EXPECT_TRUE(system->getParticles().empty());
    EXPECT_TRUE(system->isActive());
    frames(10);
    EXPECT_FALSE(system->getParticles().empty());
}

TEST_F(ParticleSystemTest, NeverExceedsItsMaximum) {
    ParticleConfig c;
    c.maxParticles = 7;
    // Nearly 17 a frame, so the limit is reached at once, and the 10 s life keeps the system full
    // for the exact check below.
    c.emissionRate = 1000.f;
    c.life = 10.f;
    auto* system = scene->addChild(ParticleSystem::createWithConfig(c));
    frames(60);
    EXPECT_EQ(system->getParticles().size(), 7u);
}

TEST_F(ParticleSystemTest, RainFallsAcrossTheWindowWidth) {
    auto* rain = scene->addChild(ParticleSystem::createRain());
    frames(120);
    const auto& drops = rain->getParticles();
    // Must stop the test on failure, because drops[0] is read next.
    ASSERT_GT(drops.size(), 50u);
    float minX = drops[0].pos.x, maxX = drops[0].pos.x;
    for (const Particle& p : drops) {
        minX = std::min(minX, p.pos.x);
        maxX = std::max(maxX, p.pos.x);
        EXPECT_LT(p.velocity.y, 0.f);
    }
    EXPECT_LT(minX, -300.f);
    EXPECT_GT(maxX, 300.f);
}

}  // namespace
