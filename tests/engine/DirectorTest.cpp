/*
 * Checks how the director changes scenes, pauses, runs transitions and resets. A test puts a scene
 * on the director, usually with a Probe attached, then requests a change and steps a fixed number
 * of frames. It then compares counters, positions, the lifecycle log or recorded draw calls with
 * exact values. A request only takes effect on a later frame, so what is checked before and after
 * frames() differs on purpose. The expected numbers rest on a frame of 1/60 s.
 */
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/EngineFixture.hpp"

using namespace engine;
using enginetest::EngineTest;
using enginetest::RecordingRenderer;
using Phase = EventDispatcher::Phase;

namespace {

/// A scene that reports its exit and destruction.
class WatchedScene : public Scene {
public:
    explicit WatchedScene(std::vector<std::string>* log, std::string n) : m_log(log) {
        setName(std::move(n));
    }
    // The base Scene is still whole while this body runs, so getName() works here.
    ~WatchedScene() override { m_log->push_back(getName() + " destroyed"); }
    void onEnter() override {
        // The base call comes first, so the log line is written once the scene's own entry work is
        // done.
        Scene::onEnter();
        m_log->push_back(getName() + " enter");
    }
    void onExit() override {
        Scene::onExit();
        m_log->push_back(getName() + " exit");
    }

private:
    // Borrowed, and written to from the destructor, so the vector must outlive the scene.
    std::vector<std::string>* m_log;
};

class DirectorTest : public EngineTest {
protected:
    std::vector<std::string> log;
    std::unique_ptr<WatchedScene> watched(const std::string& name) {
        return std::make_unique<WatchedScene>(&log, name);
    }
    /// A moving node that counts its touches and timer calls.
    struct Probe {
        Node* node = nullptr;
        int touches = 0;
        int timer = 0;
    };
    // Works on a scene that is not running yet as well as on the running one. The callbacks hold
    // the probe by reference, so it must stay alive for as long as the scene can still call them.
    void attachProbe(Scene* scene, Probe& probe) {
        probe.node = scene->addChild(Node::create());
        // 60 units a second is 1 unit a frame, so the distance moved can be read as a number of
        // frames.
        probe.node->runAction(RepeatForever::create(MoveBy::create(1.f, {60.f, 0.f})));
        // An interval of 0 fires once a frame, which makes the counter a frame count too.
        probe.node->schedule(
            "t", [&probe](float) { ++probe.timer; }, 0.f);
        auto listener = std::make_unique<TouchListener>();
        listener->onBegan = [&probe](Touch&) {
            ++probe.touches;
            // Returning true claims the touch. The position is never looked at, so a touch
            // anywhere on the screen counts.
            return true;
        };
        director->getEventDispatcher().addListener(probe.node, std::move(listener));
    }
};

TEST_F(DirectorTest, ReplaceSceneTakesOverAtTheNextFrameEvenWhilePaused) {
    director->runWithScene(watched("first"));
    EXPECT_EQ(log, (std::vector<std::string>{"first enter"}));
    // Good only until the next frame, which destroys this scene. It is compared before that and
    // not used after.
    Scene* first = director->getRunningScene();
    director->pause();
    director->replaceScene(watched("second"));
    EXPECT_EQ(director->getRunningScene(), first) << "not before the next frame";
    frames(1);
    // The old scene exits before the new one enters, but is destroyed only after that entry.
    EXPECT_EQ(log,
              (std::vector<std::string>{"first enter", "first exit", "second enter", "first destroyed"}));
    EXPECT_EQ(director->getRunningScene()->getName(), "second");
    EXPECT_FALSE(director->isPaused()) << "the first scene's pause went with it";
}

// What decides is whether the pause came before or after the incoming scene was created. In the
// test above, pause() runs first and "second" is built after it, so the pause is dropped. Here the
// scene exists before pause() is called, so the pause carries over.
TEST_F(DirectorTest, APauseSetWhileTheIncomingSceneIsBuiltStaysWithIt) {
    runScene();
    const struct {
        const char* name;
        bool fade;
    } table[] = {{"at once", false}, {"through a fade", true}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // The row before ends paused, and that must not leak into this one.
        director->resume();
        auto incoming = Scene::create();
        director->pause();  // a popup of the new scene's construction
        // Taken before the move, which leaves the unique_ptr empty.
        Scene* in = incoming.get();
        if (row.fade) {
            director->replaceScene(TransitionFade::create(0.5f, std::move(incoming)));
        } else {
            director->replaceScene(std::move(incoming));
        }
        // Enough for both rows: the 0.5 s fade needs about 30 frames.
        frames(40);
        EXPECT_FALSE(director->isInTransition()) << "the fade does not wait for the new scene's pause";
        EXPECT_EQ(director->getRunningScene(), in);
        EXPECT_TRUE(director->isPaused());
    }
}

TEST_F(DirectorTest, PauseFreezesActionsTimersAndParticlesButNotInput) {
    Scene* scene = runScene();
    Probe probe;
    attachProbe(scene, probe);
    ParticleConfig config;
    config.maxParticles = 50;
    config.emissionRate = 60.f;
    // Longer than the whole test, so no particle dies of age and an unchanged count means that
    // emission stopped as well.
    config.life = 10.f;
    auto* particles = scene->addChild(ParticleSystem::createWithConfig(config));
    frames(10);
    const float x = probe.node->getPositionX();
    const int calls = probe.timer;
    const std::size_t alive = particles->getParticles().size();
    const Vec2 firstParticle = particles->getParticles()[0].pos;
    ASSERT_GT(alive, 0u);
    director->pause();
    frames(30);
    tap({5.f, 5.f});
    EXPECT_EQ(probe.node->getPositionX(), x);
    EXPECT_EQ(probe.timer, calls);
    EXPECT_EQ(particles->getParticles().size(), alive);
    EXPECT_EQ(particles->getParticles()[0].pos, firstParticle);
    EXPECT_EQ(probe.touches, 1);
    director->resume();
    frames(30);  // continues from where it stood
    // 30 frames at 1 unit each. The 30 paused frames are not caught up, or the move would be 60.
    EXPECT_NEAR(probe.node->getPositionX(), x + 30.f, 1e-3f);
    EXPECT_EQ(probe.timer, calls + 30);
}

TEST_F(DirectorTest, TransitionFreezesTheOutSceneRunsTheInSceneAndLetsNoInputThrough) {
    Scene* out = runScene();
    Probe before;
    attachProbe(out, before);
    auto incoming = Scene::create();
    Scene* in = incoming.get();
    Probe after;
    attachProbe(in, after);
    director->replaceScene(TransitionFade::create(1.f, std::move(incoming)));
    frames(1);
    ASSERT_TRUE(director->isInTransition());
    EXPECT_EQ(director->getCurrentScene(), in);
    EXPECT_TRUE(director->getEventDispatcher().isEnabled()) << "a transition leaves the flag alone";
    const float outX = before.node->getPositionX();
    tap({5.f, 5.f});
    frames(28);
    // The dispatcher is still enabled here, so it is the transition itself that holds the tap back
    // from both scenes.
    EXPECT_EQ(before.touches, 0);
    EXPECT_EQ(after.touches, 0);
    EXPECT_EQ(before.node->getPositionX(), outX) << "the outgoing scene is frozen from the request";
    EXPECT_NEAR(after.node->getPositionX(), 29.f, 1e-3f) << "the incoming scene runs from the start";
    EXPECT_EQ(after.timer, 29);
    frames(31);  // 1 s after the transition began
    EXPECT_FALSE(director->isInTransition());
    EXPECT_EQ(director->getRunningScene(), in);
    tap({5.f, 5.f});
    EXPECT_EQ(after.touches, 1);
    EXPECT_EQ(before.touches, 0);
}

// 0.5 s is 30 steps of 1/60 s, yet the old scene is still there after 30 frames and goes on the
// 31st. Both scenes are alive in between, and the old one gets its exit only at the end.
TEST_F(DirectorTest, TransitionDestroysTheOutgoingSceneAtItsEnd) {
    director->runWithScene(watched("old"));
    director->replaceScene(TransitionProgressInOut::create(0.5f, watched("new")));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"old enter", "new enter"}));
    frames(29);
    EXPECT_EQ(log, (std::vector<std::string>{"old enter", "new enter"}));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"old enter", "new enter", "old exit", "old destroyed"}));
    EXPECT_EQ(director->getRunningScene()->getName(), "new");
}

TEST_F(DirectorTest, TransitionRunsOnWhileTheIncomingScenePauses) {
    runScene();
    director->replaceScene(TransitionFade::create(0.5f, Scene::create()));
    frames(10);
    director->pause();
    // 10 + 21 = 31 frames, the same count a 0.5 s transition takes without a pause, so pausing
    // adds no delay.
    frames(21);
    EXPECT_FALSE(director->isInTransition());
    EXPECT_TRUE(director->isPaused()) << "the pause is the incoming scene's own";
}

TEST_F(DirectorTest, ASceneBeingLeftRunsNoScheduleActionOrListenerAgain) {
    // the leaving scene's last timer would switch input off after the new scene switched it on
    const struct {
        const char* name;
        bool fade;
    } table[] = {{"at once", false}, {"through a fade", true}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        Scene* out = runScene();
        Probe probe;
        attachProbe(out, probe);
        bool fired = false;
        // Due after 30 frames. 6 run before the request, so it would fire 24 frames after it, well
        // inside the 50 frames stepped below and before the 1 s fade ends.
        out->scheduleOnce(
            "late",
            [&](float) {
                fired = true;
                director->getEventDispatcher().setEnabled(false);
            },
            0.5f);
        frames(6);
        const int timerCalls = probe.timer;
        const float x = probe.node->getPositionX();
        auto incoming = Scene::create();
        Probe after;
        attachProbe(incoming.get(), after);
        // Stands for the new scene switching input on. If the late timer still ran, it would turn
        // this off and the check after the frames would fail.
        director->getEventDispatcher().setEnabled(true);
        if (row.fade) {
            director->replaceScene(TransitionFade::create(1.f, std::move(incoming)));
        } else {
            director->replaceScene(std::move(incoming));
        }
        Node* lateChild = out->addChild(Node::create());
        lateChild->runAction(MoveBy::create(0.1f, {10.f, 0.f}));
        frames(50);
        EXPECT_FALSE(fired);
        EXPECT_EQ(probe.timer, timerCalls);
        EXPECT_EQ(probe.node->getPositionX(), x);
        EXPECT_EQ(lateChild->getPositionX(), 0.f) << "a node added to a left scene is frozen too";
        // 80 frames in all since the request, so the fade is over and the tap below can reach the
        // new scene.
        frames(30);
        EXPECT_TRUE(director->getEventDispatcher().isEnabled());
        tap({5.f, 5.f});
        EXPECT_EQ(after.touches, 1);
        EXPECT_EQ(probe.touches, 0);
        // Drops the scenes while the probes and the flag their callbacks refer to still exist, and
        // gives the next row a fresh director.
        director->reset(director->services());
    }
}

TEST_F(DirectorTest, InputOfAFrameAfterAReplacementRequestIsDropped) {
    // a back key and a touch in one frame: the touch must not reach the screen being left
    Scene* out = runScene();
    Probe probe;
    attachProbe(out, probe);
    struct BackLayer : Layer {
        std::function<void()> onBack;
        // The key code is ignored, so any released key calls onBack. It must be set before a key
        // arrives, as calling an empty std::function throws.
        void onKeyReleased(int) override { onBack(); }
    };
    BackLayer* keys = out->addChild(std::make_unique<BackLayer>());
    keys->setKeyboardEnabled(true);
    Scene* in = nullptr;
    keys->onBack = [&] {
        auto next = Scene::create();
        in = next.get();
        director->replaceScene(std::move(next));
    };
    // The order matters: the key goes in first, so its replacement request is already made when
    // the touch behind it comes up in the same frame.
    director->queueKeyReleased(6);
    director->queueTouch(Phase::Began, {5.f, 763.f});
    director->queueTouch(Phase::Ended, {5.f, 763.f});
    frames(1);
    EXPECT_EQ(probe.touches, 0);
    EXPECT_EQ(director->getRunningScene(), in);
}

TEST_F(DirectorTest, TheIncomingSceneOfATransitionIsFrozenWhenItIsReplacedInTurn) {
    runScene();
    auto first = Scene::create();
    Scene* firstIn = first.get();
    Probe probe;
    attachProbe(firstIn, probe);
    director->replaceScene(TransitionFade::create(1.f, std::move(first)));
    frames(10);
    const int calls = probe.timer;
    director->replaceScene(Scene::create());
    // Checked before any frame is stepped: the freeze comes with the request, not with the swap.
    EXPECT_TRUE(firstIn->isFrozen());
    frames(1);
    // Reads only the probe's own counter, so it does not depend on the replaced scene still
    // existing.
    EXPECT_EQ(probe.timer, calls);
    EXPECT_FALSE(director->isInTransition());
}

TEST_F(DirectorTest, FadeDrawsTheOutSceneDarkeningThenTheInSceneBrightening) {
    Scene* out = runScene();
    out->addChild(Sprite::create("a.png"));
    auto in = Scene::create();
    in->addChild(Sprite::create("b.png"));
    director->replaceScene(TransitionFade::create(1.f, std::move(in)));
    frames(1);
    const struct {
        // Frames to step since the row before, not since the start: the second row is drawn at 12
        // + 36 = 48 frames, or 0.8 s.
        int frames;
        std::vector<std::string> calls;
    } table[] = {{12, {"picture a.png", "rect 1024x768 a102"}},   // 0.2 s: 40 % of the way to black
                 {36, {"picture b.png", "rect 1024x768 a102"}}};  // 0.8 s: 60 % of the way back
    for (const auto& row : table) {
        frames(row.frames);
        // A new recorder for each row, so the list holds the calls of one draw only.
        RecordingRenderer renderer;
        director->drawScene(renderer);
        // Each half of the fade lasts 0.5 s. At 0.2 s the black is 0.2 / 0.5 = 40 %, and 0.4 x 255
        // = 102. At 0.8 s it has 0.2 s left to clear, which gives 102 again, now over the incoming
        // picture.
        EXPECT_EQ(renderer.calls, row.calls);
    }
}

TEST_F(DirectorTest, ProgressInOutRevealsTheInSceneThroughAGrowingCentredRectangle) {
    Scene* out = runScene();
    out->addChild(Sprite::create("a.png"));
    auto in = Scene::create();
    in->addChild(Sprite::create("b.png"));
    director->replaceScene(TransitionProgressInOut::create(1.f, std::move(in)));
    frames(31);  // 0.5 s
    RecordingRenderer renderer;
    director->drawScene(renderer);
    // Halfway, the rectangle is half the 1024 x 768 screen each way, 512 x 384, and centring puts
    // its corner at (1024 - 512) / 2 = 256 and (768 - 384) / 2 = 192. The outgoing scene is drawn
    // first, without a clip, and the incoming one over it inside the clip.
    EXPECT_EQ(renderer.calls,
              (std::vector<std::string>{"picture a.png", "clip 256 192 512 384", "picture b.png", "unclip"}));
}

TEST_F(DirectorTest, ResetDropsScenesQueuedInputAndState) {
    Scene* scene = runScene();
    Probe probe;
    attachProbe(scene, probe);
    director->pause();
    director->setDesignResolutionSize(800.f, 600.f, ResolutionPolicy::ExactFit);
    // Began with no Ended, so a touch is still open when the reset comes, along with the pause,
    // the changed design size and a replacement not yet carried out.
    touch(Phase::Began, {1.f, 1.f});
    director->replaceScene(Scene::create());
    // Runs the fixture's setup a second time, now over a director that is in use.
    SetUp();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(director->getWinSize(), Size(1024.f, 768.f));
    EXPECT_EQ(director->getActionManager().targetCount(), 0u);
    EXPECT_EQ(director->getEventDispatcher().listenerCount(), 0u);
    frames(3);
    // Exactly the three frames just stepped, so the counter started again from zero.
    EXPECT_EQ(director->getFrameCount(), 3u);
}

}  // namespace
