/*
 * Drives touches and keys through the director and compares the order in which layers and menu
 * items log them. Input is queued first and delivered by the next frame, so a test sees nothing in
 * the log until it runs frames() or tap(). Layers and menu items write to one log owned by the
 * fixture, which makes the order between different receivers visible. Touch points are given in
 * window coordinates with the origin at the bottom left, and the fixture flips them into view
 * pixels before queueing.
 */
#include <string>
#include <vector>

#include "tests/engine/EngineFixture.hpp"

using namespace engine;
using enginetest::EngineTest;
using Phase = EventDispatcher::Phase;

namespace {

/// A layer with its own touch listener and key handling that log what they get.
class LoggingLayer : public Layer {
public:
    // The log is borrowed and must outlive the layer. A layer made with claims set to false still
    // logs the beginning of a touch but is left out of the rest of it.
    LoggingLayer(std::string n, std::vector<std::string>* log, bool claims = true, bool swallows = false)
        : m_log(log) {
        setName(std::move(n));
        auto listener = std::make_unique<TouchListener>();
        listener->swallow = swallows;
        listener->onBegan = [this, claims](Touch&) {
            m_log->push_back(getName() + " began");
            return claims;
        };
        listener->onMoved = [this](Touch&) { m_log->push_back(getName() + " moved"); };
        listener->onEnded = [this](Touch& t) {
            lastEnd = t.getLocation();
            m_log->push_back(getName() + " ended");
        };
        // Registering with the layer as the listener's node ties its priority to the layer's place
        // in the tree, and its lifetime to that of the scene's nodes.
        Director::getInstance()->getEventDispatcher().addListener(this, std::move(listener));
    }
    void onKeyReleased(int code) override { m_log->push_back(getName() + " key " + std::to_string(code)); }
    Vec2 lastEnd;

private:
    std::vector<std::string>* m_log;
};

class InputTest : public EngineTest {
protected:
    std::vector<std::string> log;
    // Owned by the director; the pointer is good only until the scene is replaced.
    Scene* scene = nullptr;
    void SetUp() override {
        // The director has to be reset with the fake services before a scene can be run on it.
        EngineTest::SetUp();
        scene = runScene();
    }
    // The parent owns the new layer; the returned pointer is for changing it later in the test.
    LoggingLayer* layer(Node* parent, const std::string& name, int z, bool claims = true,
                        bool swallows = false) {
        return parent->addChild(std::make_unique<LoggingLayer>(name, &log, claims, swallows), z);
    }
    /// A menu at the origin with one 50 × 50 item centred at `at`, which logs its activation.
    Menu* menu(Node* parent, int z, Vec2 at, const std::string& name = "item") {
        auto* m = parent->addChild(Menu::create(), z);
        // The lambda copies the name because it runs long after this call's reference may have
        // gone. The item's 50 × 50 size comes from the fake button.png.
        auto* item = m->addItem(
            MenuItemImage::create("button.png", "button.png", [this, name](Node*) { log.push_back(name); }));
        item->setPosition(at);
        return m;
    }
};

// Listeners are tried topmost first across the whole tree: by z, then order of adding, children
// with negative z below their parent.
TEST_F(InputTest, TouchesGoInReverseDrawOrder) {
    auto* back = layer(scene, "back", 0);
    layer(scene, "front", 5);
    layer(scene, "middle", 0);  // same z as back, added later: above it
    // Belongs below its parent but above everything that lies under the parent; likewise "over
    // back" stays beneath "middle", since a subtree is ordered as a unit.
    layer(back, "under back", -1);
    layer(back, "over back", 1);
    tap({10.f, 10.f});
    EXPECT_EQ(log, (std::vector<std::string>{"front began", "middle began", "over back began", "back began",
                                             "under back began", "front ended", "middle ended",
                                             "over back ended", "back ended", "under back ended"}));
}

// From the top down: "passer" declines and hears no more, "swallower" claims the touch and ends
// the search, so "bottom" does not even see it begin.
TEST_F(InputTest, OnlyClaimersGetTheRestAndASwallowerStopsTheTouch) {
    layer(scene, "bottom", 0);
    layer(scene, "swallower", 1, true, true);
    layer(scene, "passer", 2, false);
    touch(Phase::Began, {10.f, 10.f});
    touch(Phase::Moved, {20.f, 10.f});
    touch(Phase::Ended, {30.f, 40.f});
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"passer began", "swallower began", "swallower moved",
                                             "swallower ended"}));
    auto* swallower = static_cast<LoggingLayer*>(scene->getChildByName("swallower"));
    // A point with y = 40 is queued as view y = 768 − 40 = 728 and has to come back as 40.
    EXPECT_EQ(swallower->lastEnd, Vec2(30.f, 40.f)) << "touch locations come back in window points";
}

TEST_F(InputTest, MenuAboveALayerTakesTouchesOnItsItemsOnly) {
    auto* screen = layer(scene, "screen", 0);
    // The item covers 75 to 125 on both axes, so (110, 90) hits it and (300, 300) misses.
    menu(screen, 10, {100.f, 100.f});
    tap({110.f, 90.f});  // on the item
    EXPECT_EQ(log, (std::vector<std::string>{"item"}));
    log.clear();
    tap({300.f, 300.f});  // beside it: the layer's own listener gets it
    EXPECT_EQ(log, (std::vector<std::string>{"screen began", "screen ended"}));
}

TEST_F(InputTest, TheLastAddedItemIsOnTop) {
    auto* m = menu(scene, 1, {100.f, 100.f}, "first");
    auto* second =
        m->addItem(MenuItemImage::create("button.png", "", [this](Node*) { log.push_back("second"); }));
    // The first item spans x from 75 to 125 and this one from 95 to 145; the tap at 110 lies in
    // both.
    second->setPosition(120.f, 100.f);
    tap({110.f, 100.f});  // where both overlap
    EXPECT_EQ(log, (std::vector<std::string>{"second"}));
}

// A menu ignores touches while it or an ancestor is hidden, while it is disabled, or on a
// disabled item; the touch then goes on to the layer below.
struct IgnoredCase {
    const char* name;
    // A plain function pointer suffices, as the lambdas below capture nothing. The holder is the
    // menu's parent, which lets a case hide an ancestor instead of the menu itself.
    void (*apply)(Node* holder, Menu* menu);
};

class MenuIgnores : public InputTest, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(MenuIgnores, TouchesWhileHiddenOrDisabled) {
    layer(scene, "screen", 0);
    auto* holder = scene->addChild(Node::create(), 5);
    Menu* m = menu(holder, 0, {100.f, 100.f});
    // The change is made after the menu is complete and before the tap, so the item would
    // otherwise have taken this touch.
    GetParam().apply(holder, m);
    tap({100.f, 100.f});
    EXPECT_EQ(log, (std::vector<std::string>{"screen began", "screen ended"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuIgnores,
    ::testing::Values(IgnoredCase{"MenuHidden", [](Node*, Menu* m) { m->setVisible(false); }},
                      IgnoredCase{"AncestorHidden", [](Node* h, Menu*) { h->setVisible(false); }},
                      IgnoredCase{"MenuDisabled", [](Node*, Menu* m) { m->setEnabled(false); }},
                      IgnoredCase{"ItemDisabled",
                                  [](Node*, Menu* m) {
                                      // The cast holds because menu() adds a single MenuItemImage,
                                      // which is therefore child 0.
                                      static_cast<MenuItemImage*>(m->getChildren()[0])->setEnabled(false);
                                  }},
                      IgnoredCase{"ItemHidden",
                                  [](Node*, Menu* m) { m->getChildren()[0]->setVisible(false); }}),
    [](const ::testing::TestParamInfo<IgnoredCase>& info) { return std::string(info.param.name); });

// A touch belongs to the item it began on. Moving off deselects that item without giving the touch
// to another one, and coming back before the end makes it count again.
TEST_F(InputTest, ItemActivatesOnlyWhenTheTouchEndsOverIt) {
    Menu* m = menu(scene, 0, {100.f, 100.f}, "left");
    auto* right =
        m->addItem(MenuItemImage::create("button.png", "", [this](Node*) { log.push_back("right"); }));
    right->setPosition(300.f, 100.f);
    touch(Phase::Began, {100.f, 100.f});
    frames(1);
    auto* left = static_cast<MenuItemImage*>(m->getChildren()[0]);
    EXPECT_TRUE(left->isSelected());
    touch(Phase::Moved, {300.f, 100.f});
    frames(1);
    EXPECT_FALSE(left->isSelected());
    touch(Phase::Ended, {300.f, 100.f});  // ends over the other item
    frames(1);
    EXPECT_TRUE(log.empty());
    // Sliding onto the second item neither selects nor activates it, because the touch did not
    // begin there.
    EXPECT_FALSE(right->isSelected());
    touch(Phase::Began, {100.f, 100.f});
    touch(Phase::Moved, {300.f, 100.f});
    touch(Phase::Moved, {101.f, 99.f});  // comes back
    touch(Phase::Ended, {101.f, 99.f});
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"left"}));
}

// The action detaches the menu that is still handling the touch and also swaps the scene, so the
// dispatcher must cope with its listeners changing during delivery.
TEST_F(InputTest, AnItemActionMayRemoveItsMenuOrReplaceTheScene) {
    auto* m = scene->addChild(Menu::create(), 0);
    auto* item = m->addItem(MenuItemImage::create("button.png", "", [this](Node* sender) {
        log.push_back("pressed");
        sender->getParent()->removeFromParent();
        director->replaceScene(Scene::create());
    }));
    item->setPosition(100.f, 100.f);
    layer(scene, "below", -1);
    tap({100.f, 100.f});
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"pressed"}));
    // Only the address is compared; the old scene may already be destroyed and must not be
    // dereferenced here.
    EXPECT_NE(director->getRunningScene(), scene);
    // The listeners of both the menu and the layer below have to leave along with their scene.
    EXPECT_EQ(director->getEventDispatcher().listenerCount(), 0u);
}

TEST_F(InputTest, DisabledDispatcherDropsTouchesAndKeys) {
    auto* l = layer(scene, "screen", 0);
    l->setKeyboardEnabled(true);
    director->getEventDispatcher().setEnabled(false);
    tap({10.f, 10.f});
    director->queueKeyReleased(6);
    frames(1);
    director->getEventDispatcher().setEnabled(true);
    frames(1);  // dropped, not kept for later
    EXPECT_TRUE(log.empty());
}

TEST_F(InputTest, KeysGoToKeyEnabledLayersTopmostFirst) {
    auto* low = layer(scene, "low", 0);
    auto* high = layer(scene, "high", 3);
    auto* inner = layer(low, "inner", 1);
    // Topmost at z 9 but without the keyboard enabled, so it must be missing from both logs.
    auto* off = layer(scene, "off", 9);
    low->setKeyboardEnabled(true);
    high->setKeyboardEnabled(true);
    inner->setKeyboardEnabled(true);
    (void)off;
    director->queueKeyReleased(6);
    frames(1);
    // Keys are not claimed like touches: one release reaches every enabled layer, a child with
    // positive z before its parent.
    EXPECT_EQ(log, (std::vector<std::string>{"high key 6", "inner key 6", "low key 6"}));
    log.clear();
    high->setKeyboardEnabled(false);
    director->queueKeyReleased(42);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"inner key 42", "low key 42"}));
}

TEST_F(InputTest, PauseKeepsInputFlowing) {
    menu(scene, 0, {100.f, 100.f});
    director->pause();
    tap({100.f, 100.f});
    EXPECT_EQ(log, (std::vector<std::string>{"item"}));
}

TEST_F(InputTest, StoppedFrameLoopDropsEverything) {
    menu(scene, 0, {100.f, 100.f});
    // The tap's own frame runs while the loop is stopped. It must discard the queue and not be
    // counted, which leaves a frame count of 1 after the single frame that follows the restart.
    director->stopAnimation();
    tap({100.f, 100.f});
    director->startAnimation();
    frames(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(director->getFrameCount(), 1u);
}

// ExactFit stretches the axes separately: x is scaled by 1024 / 2048 = 0.5 and y by 768 / 1000 =
// 0.768, then y is flipped. View (512, 250) thus gives x = 256 and y = 768 − 192 = 576, and the
// way back must undo it.
TEST_F(InputTest, DesignResolutionConvertsViewPixelsPerAxis) {
    director->setFrameSize(2048.f, 1000.f);
    director->setDesignResolutionSize(1024.f, 768.f, ResolutionPolicy::ExactFit);
    EXPECT_EQ(director->getWinSize(), Size(1024.f, 768.f));
    const struct {
        Vec2 view, gl;
    } table[] = {
        {{0, 0}, {0, 768}}, {{2048, 1000}, {1024, 0}}, {{1024, 500}, {512, 384}}, {{512, 250}, {256, 576}}};
    for (const auto& row : table) {
        const Vec2 gl = director->convertToGL(row.view);
        EXPECT_NEAR(gl.x, row.gl.x, 1e-3f);
        EXPECT_NEAR(gl.y, row.gl.y, 1e-3f);
        const Vec2 back = director->convertToUI(row.gl);
        EXPECT_NEAR(back.x, row.view.x, 1e-3f);
        EXPECT_NEAR(back.y, row.view.y, 1e-3f);
    }
}

}  // namespace
