/*
 * Exercises the node tree: draw order, visibility, transforms between parent, node and window
 * space, sizes taken from assets, and the removal of nodes. Draw tests visit the tree with a
 * renderer that records its calls, so order and world transforms can be compared as plain data.
 * Geometry tests compare against hand-worked numbers within a small tolerance. Nodes are owned by
 * their parent or by the running scene, and the raw pointers kept here serve to change them or
 * look at them.
 */
#include <string>
#include <vector>

#include "tests/engine/EngineFixture.hpp"

using namespace engine;
using enginetest::EngineTest;
using enginetest::RecordingRenderer;

namespace {

using NodeTest = EngineTest;

/// Draws a picture named after itself.
class Marker : public Node {
public:
    // The name doubles as the picture name, which is how a recorded call is traced back to its
    // node.
    explicit Marker(std::string n) { setName(std::move(n)); }
    void draw(Renderer& r, const AffineTransform& world) override {
        r.drawPicture(getName(), {1.f, 1.f}, world, Color3::white(), 255, false);
    }
};

// Visits the tree directly, without a scene or director. The renderer logs "picture <name>", so
// cutting 8 characters leaves the name; this holds only for trees in which nothing but Markers
// draws.
std::vector<std::string> drawOrder(Node& root) {
    RecordingRenderer renderer;
    root.visit(renderer, AffineTransform::identity());
    std::vector<std::string> names;
    for (const std::string& call : renderer.calls) names.push_back(call.substr(8));
    return names;
}

TEST_F(NodeTest, ChildrenDrawInAscendingZAndEqualZInOrderOfAdding) {
    Marker root("root");
    root.addChild(std::make_unique<Marker>("z0 first"), 0);
    root.addChild(std::make_unique<Marker>("z-1"), -1);
    auto* later = root.addChild(std::make_unique<Marker>("z2"), 2);
    root.addChild(std::make_unique<Marker>("z0 second"), 0);
    auto* deep = root.addChild(std::make_unique<Marker>("z-5"), -5);
    deep->addChild(std::make_unique<Marker>("z-5/child"), 0);
    deep->addChild(std::make_unique<Marker>("z-5/below"), -1);
    // For every node, children with negative z come first, then the node itself, then the others.
    // That rule is applied again inside "z-5", whose whole subtree is finished before "z-1"
    // starts.
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"z-5/below", "z-5", "z-5/child", "z-1", "root",
                                                         "z0 first", "z0 second", "z2"}));
    // Changing z on a child already in the tree must re-sort it: −2 falls between −5 and −1, so it
    // now also draws before its parent.
    later->setLocalZOrder(-2);
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"z-5/below", "z-5", "z-5/child", "z2", "z-1", "root",
                                                         "z0 first", "z0 second"}));
}

TEST_F(NodeTest, InvisibleNodesSkipTheirSubtree) {
    Marker root("root");
    auto* hidden = root.addChild(std::make_unique<Marker>("hidden"), 0);
    hidden->addChild(std::make_unique<Marker>("inside"), 0);
    root.addChild(std::make_unique<Marker>("shown"), 1);
    // The child "inside" stays visible by its own flag; it is skipped because the walk does not
    // enter a hidden parent.
    hidden->setVisible(false);
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"root", "shown"}));
}

// Bounding boxes worked out by hand from parent = position + R·S·(p − a), R clockwise.
struct BoxCase {
    const char* name;
    Size content;
    Vec2 anchor;
    Vec2 position;
    // Rotation is in degrees, clockwise.
    float scaleX, scaleY, rotation;
    // Given in the parent's coordinates, as origin and size.
    Rect expected;
};

// GoogleTest would otherwise print the case's raw bytes, padding included, when it names it.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class BoundingBox : public NodeTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBox, IsTheAxisAlignedBoxOfTheTransformedContent) {
    const BoxCase& c = GetParam();
    auto node = Node::create();
    node->setContentSize(c.content);
    node->setAnchorPoint(c.anchor);
    node->setPosition(c.position);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-3f);
    EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-3f);
    EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3f);
    EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3f);
}

// Unrotated boxes start at position − anchor · size · scale: ScaledUnevenly is 200 × 25, so its
// corner is 200 − 100 = 100 and 100 − 12.5 = 87.5. Turned by 90° about the centre, width and
// height swap, giving 200 − 25 = 175 and 100 − 50 = 50. At 45° the half extent is the half
// diagonal, 50 · √2. A negative scale swaps the corners, yet the box must keep a positive width.
INSTANTIATE_TEST_SUITE_P(
    Boxes, BoundingBox,
    ::testing::Values(
        BoxCase{"Centred", {100, 50}, {0.5f, 0.5f}, {200, 100}, 1, 1, 0, {150, 75, 100, 50}},
        BoxCase{"BottomLeftAnchor", {100, 50}, {0, 0}, {200, 100}, 1, 1, 0, {200, 100, 100, 50}},
        BoxCase{"ScaledUnevenly", {100, 50}, {0.5f, 0.5f}, {200, 100}, 2, 0.5f, 0, {100, 87.5f, 200, 25}},
        BoxCase{"Rotated90AboutTheCentre", {100, 50}, {0.5f, 0.5f}, {200, 100}, 1, 1, 90, {175, 50, 50, 100}},
        // clockwise about the bottom-left corner: (100, 0) goes to (0, -100), (0, 50) to (50, 0)
        BoxCase{"Rotated90AboutTheCorner", {100, 50}, {0, 0}, {200, 100}, 1, 1, 90, {200, 0, 50, 100}},
        BoxCase{"Rotated45",
                {100, 100},
                {0.5f, 0.5f},
                {0, 0},
                1,
                1,
                45,
                {-70.7107f, -70.7107f, 141.4214f, 141.4214f}},
        BoxCase{"MirroredByNegativeScale", {40, 20}, {0.5f, 0.5f}, {0, 0}, -1, 1, 0, {-20, -10, 40, 20}},
        // scaled corners (±20, ±10) turned 30° clockwise: half extents 20·cos + 10·sin and 20·sin + 10·cos
        BoxCase{"ScaledThenRotated",
                {20, 10},
                {0.5f, 0.5f},
                {0, 0},
                2,
                2,
                30,
                {-(20 * 0.8660254f + 10 * 0.5f), -(20 * 0.5f + 10 * 0.8660254f),
                 2 * (20 * 0.8660254f + 10 * 0.5f), 2 * (20 * 0.5f + 10 * 0.8660254f)}}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

// Unlike a sprite, a layer does not shift its position by the anchor: unscaled it would start at
// exactly (10, 20). The middle still acts as the pivot for the scale.
TEST_F(NodeTest, LayerPlacesItsCornerAtItsPositionAndScalesAboutItsMiddle) {
    auto layer = Layer::create();  // 1024 × 768, the window
    layer->setPosition(10.f, 20.f);
    layer->setScale(0.5f);
    // corner (0, 0): 10 + 512 + 0.5·(0 − 512) = 266; 20 + 384 + 0.5·(0 − 384) = 212
    const Rect box = layer->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 266.f, 1e-3f);
    EXPECT_NEAR(box.origin.y, 212.f, 1e-3f);
    EXPECT_NEAR(box.size.width, 512.f, 1e-3f);
    EXPECT_NEAR(box.size.height, 384.f, 1e-3f);
}

TEST_F(NodeTest, NodeSpaceOfAMovedAndScaledLayer) {
    Scene* scene = runScene();
    auto* layer = scene->addChild(Layer::create());
    layer->setPosition(100.f, 50.f);
    layer->setScale(2.f);
    // world = 100 + 512 + 2·(x − 512), 50 + 384 + 2·(y − 384)
    const Vec2 origin = layer->convertToNodeSpace({0.f, 0.f});
    // Solving the formula above for x at world 0 gives 512 + (0 − 612) / 2 = 206, and for y 384 +
    // (0 − 434) / 2 = 167.
    EXPECT_NEAR(origin.x, 206.f, 1e-3f);
    EXPECT_NEAR(origin.y, 167.f, 1e-3f);
    auto* sprite = layer->addChild(Sprite::create("a.png"));  // 40 × 20, anchored in its middle
    sprite->setPosition(300.f, 300.f);
    // (300, 300) of the layer is (188, 266) of the window: the sprite's centre
    const Vec2 centre = sprite->convertToNodeSpace({188.f, 266.f});
    // Node space starts at the bottom-left corner of the content and not at the anchor, so the
    // centre reads as half the size, (20, 10).
    EXPECT_NEAR(centre.x, 20.f, 1e-3f);
    EXPECT_NEAR(centre.y, 10.f, 1e-3f);
    const Vec2 back = sprite->convertToWorldSpace({0.f, 0.f});  // its bottom-left corner, doubled
    // Half of 40 × 20 is (20, 10), which the layer's scale of 2 turns into (40, 20) in the window.
    EXPECT_NEAR(back.x, 188.f - 40.f, 1e-3f);
    EXPECT_NEAR(back.y, 266.f - 20.f, 1e-3f);
}

TEST_F(NodeTest, SpriteSizeFollowsItsPictureAndAMissingPictureDrawsNothing) {
    Scene* scene = runScene();
    auto* sprite = scene->addChild(Sprite::create("a.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(40.f, 20.f));
    sprite->setTexture("b.png");
    EXPECT_EQ(sprite->getContentSize(), Size(10.f, 30.f));
    sprite->setFlippedX(true);
    EXPECT_EQ(sprite->getBoundingBox().size, Size(10.f, 30.f)) << "flipping mirrors the picture only";
    auto* missing = scene->addChild(Sprite::create("nowhere.png"));
    EXPECT_EQ(missing->getContentSize(), Size(0.f, 0.f));
    RecordingRenderer renderer;
    director->drawScene(renderer);
    // The missing picture leaves no call at all, not even one of zero size.
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"picture b.png"}));
}

TEST_F(NodeTest, LabelMeasuresItsTextAndBumpsItsRevision) {
    auto label = Label::createWithTTF("abcd", "arial.ttf", 20.f);
    // The fake assets count half the font size per character: 4 · 20 · 0.5 = 40 wide and 20 tall.
    EXPECT_EQ(label->getContentSize(), Size(40.f, 20.f));
    const unsigned before = label->getRevision();
    label->setString("abcdef");
    EXPECT_EQ(label->getContentSize(), Size(60.f, 20.f));
    label->setColor(Color3::red());
    // The text change and the colour change must each raise the revision, although the colour
    // leaves the size alone. A larger step is accepted, so compare revisions for change and not
    // for an exact count.
    EXPECT_GE(label->getRevision(), before + 2);
}

TEST_F(NodeTest, SpriteDrawsThroughItsWorldTransform) {
    Scene* scene = runScene();
    auto* layer = scene->addChild(Layer::create());
    layer->setPosition(5.f, 7.f);
    auto* sprite = layer->addChild(Sprite::create("a.png"));
    sprite->setPosition(100.f, 100.f);
    RecordingRenderer renderer;
    director->drawScene(renderer);
    // An ASSERT, because the next line reads element 0.
    ASSERT_EQ(renderer.worlds.size(), 1u);
    // The recorded transform maps the picture's own corner, so half its size, (20, 10), comes off
    // the sum of both positions: (85, 97).
    const Vec2 corner = renderer.worlds[0].apply({0.f, 0.f});
    EXPECT_NEAR(corner.x, 5.f + 100.f - 20.f, 1e-3f);
    EXPECT_NEAR(corner.y, 7.f + 100.f - 10.f, 1e-3f);
}

// Removal has two stages. The node is detached and stops running at once, but its memory is kept
// until the frame is over, so code that is still using it can finish.
TEST_F(NodeTest, RemovedNodesLeaveAtOnceAndAreDestroyedAfterTheFrame) {
    struct Watched : Node {
        bool* destroyed = nullptr;
        // Writes through the pointer unconditionally, so the flag's address must be set before the
        // node can be destroyed.
        ~Watched() override { *destroyed = true; }
    };
    Scene* scene = runScene();
    bool destroyed = false;
    auto* parent = scene->addChild(Node::create());
    auto* child = parent->addChild(std::make_unique<Watched>());
    child->destroyed = &destroyed;
    auto* grandchild = child->addChild(Node::create());
    EXPECT_TRUE(grandchild->isRunning());
    parent->removeChild(child);
    // Reading the removed nodes is still valid here because no frame has run since; after
    // frames(1) both pointers must be left alone.
    EXPECT_FALSE(child->isRunning());
    EXPECT_FALSE(grandchild->isRunning());
    EXPECT_TRUE(parent->getChildren().empty());
    EXPECT_FALSE(destroyed);
    frames(1);
    EXPECT_TRUE(destroyed);
}

}  // namespace
